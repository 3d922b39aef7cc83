#pragma once
// Starting another program from a command line, without waiting for it.
#include <QString>

namespace platform {

class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    // Runs `commandLine` unchanged as the program to start (no shell, no arguments added),
    // in a normal window with the focus. Throws std::runtime_error when it cannot be started.
    virtual void Shell(const QString& commandLine) = 0;
};

class ProcessStarter final : public ProgramStarter {
  public:
    void Shell(const QString& commandLine) override;
};

} // namespace platform
