#pragma once
// Writing a file the user keeps: to a temporary file in the same folder, then renamed over
// the old one, so a crash or a full disk never leaves a half-written file.
#include <string>

namespace platform {

class FileWriter {
  public:
    virtual ~FileWriter() = default;
    // Replaces the file at `path` with `bytes`. On failure the old file (if any) is untouched
    // and false is returned.
    virtual bool writeAtomically(const std::string& path, const std::string& bytes) = 0;
};

// The real writer: a uniquely named hidden file beside the target, flushed to disk, then
// renamed over it. A target that exists keeps its permissions (and, for a privileged user,
// its owner); a symbolic link keeps pointing to the file it named, which is replaced. A
// folder or device at the path is refused, and so is a file we may not write to.
class AtomicFileWriter final : public FileWriter {
  public:
    bool writeAtomically(const std::string& path, const std::string& bytes) override;
};

// Reads a whole file as bytes; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);

} // namespace platform
