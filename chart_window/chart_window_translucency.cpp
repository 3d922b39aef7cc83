// Translucency: "Make Translucent" makes the whole chart window see-through at the level
// sTransValue holds and, chosen again, opaque again.
#include "chart_window.h"

#include "services.h"
#include "setting_values.h"

#include <QAction>

void ChartWindow::mnutrans_Click() {
    // The check mark moves first and stays whatever the window calls return.
    if (mnutrans->isChecked()) {
        mnutrans->setChecked(false);
        MakeOpaque(this);
        return;
    }
    mnutrans->setChecked(true);
    QWidget* window = this;
    const unsigned char level = setting_values::translucencyLevel(m_state.sTransValue);
    MakeTranslucent(window, level);
}

bool ChartWindow::MakeTranslucent(QWidget* window, unsigned char level) {
    platform::WindowSystem& windows = *m_services.windows;
    if (!IsLayeringSupported())
        return false;
    window = FindTopLevelWindow(window);
    const long style = windows.GetWindowLongA(window, platform::GWL_EXSTYLE) | platform::WS_EX_LAYERED;
    if (windows.SetWindowLongA(window, platform::GWL_EXSTYLE, style) == 0)
        return false;
    return windows.SetLayeredWindowAttributes(window, 0, level, platform::LWA_ALPHA);
}

bool ChartWindow::MakeOpaque(QWidget* window) {
    platform::WindowSystem& windows = *m_services.windows;
    if (!IsLayeringSupported())
        return false;
    window = FindTopLevelWindow(window);
    // Full opacity first, then the layered bit goes: the reverse of switching on.
    windows.SetLayeredWindowAttributes(window, 0, 255, platform::LWA_ALPHA);
    const long style = windows.GetWindowLongA(window, platform::GWL_EXSTYLE) & ~platform::WS_EX_LAYERED;
    return windows.SetWindowLongA(window, platform::GWL_EXSTYLE, style) != 0;
}

QWidget* ChartWindow::FindTopLevelWindow(QWidget* window) {
    platform::WindowSystem& windows = *m_services.windows;
    QWidget* current = window;
    while (windows.IsWindowVisible(windows.GetParent(current)))
        current = windows.GetParent(current);
    return current;
}

bool ChartWindow::IsLayeringSupported() {
    platform::OSVERSIONINFOA info{}; // every field zero
    info.dwOSVersionInfoSize = sizeof(platform::OSVERSIONINFOA);
    m_services.windows->GetVersionExA(info); // a failed call leaves the fields at zero
    return info.dwPlatformId == platform::VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 4;
}
