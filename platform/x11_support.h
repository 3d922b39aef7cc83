#pragma once
// The few X11 protocols Qt does not offer: asking the window manager for a window's frame
// before it is shown, decoration hints and the compositing manager's selection.
#include <QMargins>
#include <QString>

class QWidget;

namespace platform::x11 {

// True when the program runs on the xcb platform (an X server).
bool available();

// The frame extents the window manager will give `window`, asked for before the window is
// mapped (answers take a few ms). Zero margins without a window manager (after ~300 ms) or
// off X11.
QMargins requestFrameExtents(QWidget* window);

// The window's _NET_FRAME_EXTENTS as the window manager last wrote them.
QMargins currentFrameExtents(QWidget* window);

} // namespace platform::x11
