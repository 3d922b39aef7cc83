#include "file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace platform {

namespace {

// "description|patterns|description|patterns" into Qt's "description (patterns)" entries.
// The patterns are split at ";" and spaces, as Qt wants them space-separated. Qt takes the
// patterns from the last parenthesis, so a ")" inside the description is harmless.
QStringList qtNameFilters(const QString& filter) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(separators, Qt::SkipEmptyParts);
        if (patterns.isEmpty())
            continue;
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries;
}

// The extension of the first "*.ext" pattern, which a typed file name without one gets.
QString defaultSuffix(const QString& filter) {
    static const QRegularExpression firstPattern(QStringLiteral("^[^|]*\\|\\s*\\*\\.([A-Za-z0-9_]+)\\b"));
    return firstPattern.match(filter).captured(1);
}

std::optional<QString> run(QWidget* parent, const QString& filter, const QString& initialFile, bool save) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (parent && (parent->window()->windowFlags() & Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint); // or it would open behind a top-most window
    // Patterns match file names in any letter case: chart.jpg, CHART.JPG and Chart.Jpg alike.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix(filter));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!initialFile.isEmpty())
        dialog.selectFile(initialFile); // a full path also opens its folder
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace

std::optional<QString> QtFileDialogs::openFile(QWidget* parent, const QString& filter,
                                               const QString& initialFile) {
    return run(parent, filter, initialFile, false);
}

// QFileDialog asks before replacing an existing file unless told not to.
std::optional<QString> QtFileDialogs::saveFile(QWidget* parent, const QString& filter,
                                               const QString& initialFile) {
    return run(parent, filter, initialFile, true);
}

} // namespace platform
