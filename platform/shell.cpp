#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {

bool DesktopShell::ShellExecuteA(void*, const QString& verb, const QString& file, const QString&,
                                 const QString&, int) {
    if (verb != QLatin1String("open") || file.isEmpty())
        return false;
    // A local path goes as a file URL; anything with a scheme (https:, mailto:) as it is.
    const QUrl url = file.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(file) : QUrl(file);
    return QDesktopServices::openUrl(url);
}

} // namespace platform
