#pragma once
// Keeping a window out of the desktop's taskbar: Qt has no call for it, so on X11 the window
// gets the window manager's _NET_WM_STATE_SKIP_TASKBAR state.
class QWidget;

namespace taskbar_hint {

// Before the first show the state goes into the window's _NET_WM_STATE (Qt keeps what it finds
// there when it maps the window); on a shown window the window manager is asked to add it.
// Does nothing off X11.
void skipTaskbar(QWidget* window);

} // namespace taskbar_hint
