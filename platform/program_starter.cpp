#include "program_starter.h"

#include <QProcess>

#include <stdexcept>

namespace platform {

void ProcessStarter::Shell(const QString& commandLine) {
    // The whole text is the program: nothing is split off as arguments and no shell runs it.
    QProcess process;
    process.setProgram(commandLine);
    process.setArguments({});
    if (commandLine.isEmpty() || !process.startDetached())
        throw std::runtime_error("cannot start " + commandLine.toStdString());
}

} // namespace platform
