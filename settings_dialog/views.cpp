/*
 * Carries views between files, the user's settings and the chart window. Reading and saving report
 * failure in a message box, while the startup path calls view_file::read directly and stays
 * silent. Both loading paths here reach applyView only after a complete parse, so a bad file
 * leaves the window's slots as they were.
 */
#include "views.h"

#include "chart_window.h"
#include "services.h"

#include <QFile>

namespace views {

namespace {

const QString kTitle = QStringLiteral("Farovane 2");

// view_file and the file writer take the name as bytes, so it is encoded the way Qt encodes local
// file names.
std::string fileName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString fileFilter() {
    return QStringLiteral("Farovane Views|*.fkv");
}

std::optional<View> readView(platform::Services& services, QWidget* parent, const QString& path) {
    View view;
    QString problem;
    // Ok returns at once; the other statuses pick a text whose %1 receives the path below.
    switch (view_file::read(fileName(path), view)) {
    case view_file::ReadStatus::Ok:
        return view;
    case view_file::ReadStatus::Missing:
        problem = QStringLiteral("The view file \"%1\" does not exist.");
        break;
    case view_file::ReadStatus::Unreadable:
        problem = QStringLiteral("The view file \"%1\" could not be read.");
        break;
    case view_file::ReadStatus::NotAView:
        problem = QStringLiteral("\"%1\" is not a view file.");
        break;
    }
    services.messageBoxes->MsgBox(parent, problem.arg(path), kTitle);
    return std::nullopt;
}

bool saveView(platform::Services& services, QWidget* parent, const QString& path, const View& view) {
    // Formatted first because the limit applies to the escaped text. When that is too long, the &&
    // skips the writer and the same message appears as for a failed write.
    const std::string bytes = view_file::format(view);
    // A file that reading would refuse is not written at all.
    const bool saved =
        bytes.size() <= view_file::kMaxBytes && services.fileWriter->writeAtomically(fileName(path), bytes);
    if (!saved)
        services.messageBoxes->MsgBox(
            parent, QStringLiteral("The view could not be saved to \"%1\".").arg(path), kTitle);
    return saved;
}

void applyView(ChartWindow& chart, const View& view) {
    // Slots count from 1 and the arrays from 0: slot 4 takes captions[3].
    for (int slot = 1; slot <= 4; ++slot)
        chart.setTabCaption(slot, QString::fromStdString(view.captions[slot - 1]));
    for (int slot = 1; slot <= 4; ++slot)
        chart.state().chartFile(slot) = QString::fromStdString(view.paths[slot - 1]);
}

QString storedStartupView(platform::Services& services) {
    // Section and key must match those in storeStartupView. With an empty default, a path never
    // stored and one stored as empty look the same to callers.
    return services.userStore->GetSetting(services.appName, QStringLiteral("Options"),
                                          QStringLiteral("Startup View"), QString());
}

void storeStartupView(platform::Services& services, const QString& path) {
    services.userStore->SaveSetting(services.appName, QStringLiteral("Options"),
                                    QStringLiteral("Startup View"), path);
}

void applyStartupView(ChartWindow& chart) {
    const QString path = storedStartupView(chart.services());
    if (path.isEmpty())
        return;
    View view;
    // Not readView, which would open a message box during startup.
    if (view_file::read(fileName(path), view) == view_file::ReadStatus::Ok)
        applyView(chart, view);
}

void loadViewFromMenu(ChartWindow& chart) {
    platform::Services& services = chart.services();
    // The startup view is offered first: the user's views are likely to lie beside it.
    const std::optional<QString> chosen =
        services.fileDialogs->openFile(&chart, fileFilter(), storedStartupView(services));
    if (!chosen)
        return;
    // On failure readView has already told the user.
    if (const std::optional<View> view = readView(services, &chart, *chosen))
        applyView(chart, *view);
}

} // namespace views
