#pragma once
// Profile (INI) files with the contract of the classic profile functions: one value read or
// written per call, straight to and from the file on disk, nothing cached.
#include "atomic_file.h"

#include <string>

namespace platform {

class Profile {
public:
    explicit Profile(FileWriter& writer) : m_writer(writer) {}

    // Copies the value of `key` in `section` of `file` into `buffer` (at most size - 1
    // characters and a terminating NUL) and returns the number of characters copied.
    // A missing file, section or key copies `defaultText` instead. With a null `key` the
    // buffer receives the section's key names, each followed by a NUL, and a final NUL.
    // Section and key names match without regard to letter case.
    unsigned long GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                           char* buffer, unsigned long size, const char* file);

    // Stores `value` under `section` and `key` of `file`: replaces the key's earlier value,
    // adds the section and the key when missing, creates the file when it does not exist, and
    // leaves every other line of the file byte for byte. The file is replaced atomically.
    // Returns false (and leaves the file as it was) when the write fails.
    bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

private:
    FileWriter& m_writer;
};

} // namespace platform
