#pragma once
// Where the program finds its own files: the folder that holds the executable.
#include <QString>

namespace platform {

// The folder holding the running executable.
QString executableFolder();

// The executable's base name, the key of the per-user settings store.
QString executableBaseName();

// Joins a folder and a relative name with "/" (the program's path separator on Linux).
QString joinPath(const QString& folder, const QString& name);

} // namespace platform
