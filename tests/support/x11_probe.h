#pragma once
// What the X server and the window manager say about a window, asked with xprop and
// xwininfo as a user's tools would.
#include <QRect>
#include <QString>

namespace x11_probe {

// The output of `xprop -id <window> <property>` (or of the root window for 0).
QString xprop(unsigned long window, const QString& property);

// The window's outer rectangle on screen: its client area plus _NET_FRAME_EXTENTS.
QRect outerGeometry(unsigned long window);

// The window that has the input focus according to the window manager (_NET_ACTIVE_WINDOW).
unsigned long activeWindow();

} // namespace x11_probe
