#include "atomic_file.h"
namespace platform {
bool AtomicFileWriter::writeAtomically(const std::string&, const std::string&) { return false; }
bool readWholeFile(const std::string&, std::string&) { return false; }
} // namespace platform
