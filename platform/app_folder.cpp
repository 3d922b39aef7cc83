/*
 * Takes the executable's location from QCoreApplication, which must exist first.
 */
#include "app_folder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

QString executableFolder() {
    return QCoreApplication::applicationDirPath();
}

QString executableBaseName() {
    // Only the last suffix goes: "a.b.c" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString joinPath(const QString& folder, const QString& name) {
    // The root "/" gives "/name", not "//name".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace platform
