#pragma once
// Whether a normal file exists: folders, hidden files and special files do not count.
#include <QString>

namespace platform {

bool normalFileExists(const QString& path);

} // namespace platform
