#include "program_starter.h"
namespace platform {
void ProcessStarter::Shell(const QString&) {}
} // namespace platform
