#pragma once
// Profile (INI) files with the contract of the classic profile functions: one value read or
// written per call, straight to and from the file on disk, nothing cached.
//
// How the text is read:
// - Lines end with CR LF, LF or a lone CR; a UTF-8 byte order mark at the start is skipped.
// - "[name]" starts a section (blanks inside the brackets and text after "]" are ignored); a
//   line whose first non-blank character is ";" is a comment; "name=value" is a key, the name
//   being the text before the first "=". Blanks (spaces, tabs) around names and values are
//   trimmed, and a value enclosed in matching double or single quotes loses them. "=" or ";"
//   later in a value are part of it. Any other line is kept but means nothing.
// - Section and key names match without regard to the case of ASCII letters; the names asked
//   for are trimmed too. A section may appear more than once: its parts are read as one, and
//   the first key of a name wins.
// How the text is written:
// - Only the bytes that change are touched: a value is replaced inside its line (the name,
//   the blanks around "=" and the line ending stay); a new key goes after the last key of the
//   first part of its section; a new section goes at the end. New lines use the file's first
//   line ending, or "\n" in a new file. A value that would not read back as given (blanks at
//   its ends, enclosed in quotes) is written in double quotes.
// - Names and values that cannot be stored so that they read back (a value or name with a
//   line break, a key with "=" or starting with ";" or "[", a section with "]", an empty
//   name) are refused. A file that is there but cannot be read is never replaced.
#include "atomic_file.h"

#include <string>

namespace platform {

class Profile {
  public:
    explicit Profile(FileWriter& writer) : m_writer(writer) {}

    // Copies the value of `key` in `section` of `file` into `buffer` (at most size - 1
    // characters and a terminating NUL) and returns the number of characters copied.
    // A missing or unreadable file, section or key copies `defaultText` instead (an absent
    // default is empty text; trailing blanks of the default are dropped).
    // With a null `key` the buffer receives the section's key names (each once), each followed
    // by a NUL, and a final NUL; with a null `section`, the section names likewise. A list that
    // does not fit is cut: size - 2 characters and two NULs, and the result is size - 2.
    unsigned long GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText,
                                           char* buffer, unsigned long size, const char* file);

    // The whole value of `key` in `section` of `file`, read as GetPrivateProfileStringA reads
    // it but with no limit on its length. False (and empty text) when the file, the section or
    // the key is missing.
    bool readValue(const char* section, const char* key, const char* file, std::string& value);

    // Stores `value` under `section` and `key` of `file`: replaces the key's earlier value,
    // adds the section and the key when missing, creates the file when it does not exist, and
    // leaves every other line of the file byte for byte. The file is replaced atomically.
    // A null `value` deletes the key (every line of it in the section), a null `key` deletes
    // the section with all its lines; neither makes a file that is not there.
    // Returns false (and leaves the file as it was) when the write fails or is refused.
    bool WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                    const char* file);

  private:
    FileWriter& m_writer;
};

} // namespace platform
