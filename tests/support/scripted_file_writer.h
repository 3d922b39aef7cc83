#pragma once
// A file writer for tests: writes through the real atomic writer, or fails when told to, and
// counts what it was asked.
#include "atomic_file.h"

#include <string>

class ScriptedFileWriter final : public platform::FileWriter {
  public:
    bool writeAtomically(const std::string& path, const std::string& bytes) override {
        ++calls;
        lastPath = path;
        if (fail)
            return false;
        return m_real.writeAtomically(path, bytes);
    }

    bool fail = false;
    int calls = 0;
    std::string lastPath;

  private:
    platform::AtomicFileWriter m_real;
};
