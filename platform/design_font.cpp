#include "design_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform {

QFont designFont(bool bold) {
    // The system sans-serif (often DejaVu Sans) is so wide that captions sized for the design
    // font are cut off; these families have the metrics the design was measured with.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : {"Liberation Sans", "Arimo", "Arial", "Nimbus Sans", "Helvetica"})
            if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return QString::fromLatin1(candidate);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont f(family);
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

} // namespace platform
