#pragma once
// Views as the program uses them: view files read and written with a clear message when that
// fails, a view applied to the chart window's four slots, and the startup view kept in the
// per-user store and applied when the program starts.
#include "view_file.h"

#include <QString>

#include <optional>

class ChartWindow;
class QWidget;
namespace platform {
struct Services;
}

namespace views {

// The file-dialog filter of view files ("description|patterns").
QString fileFilter();

// The view in the file at `path`; when it cannot be read or is no view file, a message box
// naming the file says so and nothing is returned.
std::optional<View> readView(platform::Services& services, QWidget* parent, const QString& path);

// Writes `view` to `path` atomically; a message box says so when that fails.
bool saveView(platform::Services& services, QWidget* parent, const QString& path, const View& view);

// Hands the view to the chart window as the settings dialog's OK hands its slots over: the
// captions to Label1..Label4, then the paths to sChartFile1..sChartFile4. No tab is marked
// and the chart on view stays; a new path shows when its tab is selected.
void applyView(ChartWindow& chart, const View& view);

// The startup view's path in the per-user store (section "Options", key "Startup View");
// empty when there is none.
QString storedStartupView(platform::Services& services);
void storeStartupView(platform::Services& services, const QString& path);

// Run once after the chart window's Load: applies the stored startup view. A view file that
// has gone or cannot be read is passed over without a word, so the program starts as usual.
void applyStartupView(ChartWindow& chart);

// The command menu's "Load View": picks a view file and applies it.
void loadViewFromMenu(ChartWindow& chart);

} // namespace views
