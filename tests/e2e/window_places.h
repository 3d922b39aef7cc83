#pragma once
// Where the user finds the controls of the program's windows: the design's places in twips,
// turned into pixels from the top-left corner of each window's client area.
#include "twips.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace places {

using platform::twipsRect;

inline QPoint centre(const QRect& r) {
    return r.center();
}

// The chart window. Its layout moves the viewers and the window buttons with the window's
// outer size (W, H in twips); the Menu button and the tabs stay where the design puts them.
namespace chart {
inline QRect menuButton() {
    return twipsRect(195, 180, 765, 225);
}
inline QRect caption(int slot) {
    switch (slot) {
    case 1:
        return twipsRect(1245, 225, 1125, 165);
    case 2:
        return twipsRect(2550, 225, 1125, 165);
    case 3:
        return twipsRect(3960, 225, 945, 165);
    default:
        return twipsRect(5280, 225, 945, 165);
    }
}
// The picture viewer and the PDF viewer, title-on layout.
inline QRect viewer(QSize outer) {
    const int W = platform::pixelsToTwips(outer.width()), H = platform::pixelsToTwips(outer.height());
    return twipsRect(165, 450, W - 450, H - 1080);
}
inline QRect exitButton(QSize outer) {
    return twipsRect(platform::pixelsToTwips(outer.width()) - 495, 150, 210, 210);
}
} // namespace chart

// The settings dialog; the rows of the slots lie in the frame "Views", the buttons of the
// views in the frame "Display".
namespace settings {
inline QRect inViews(int l, int t, int w, int h) {
    return twipsRect(105 + l, 120 + t, w, h);
}
inline QRect inDisplay(int l, int t, int w, int h) {
    return twipsRect(4920 + l, 120 + t, w, h);
}
inline QRect browse(int slot) {
    switch (slot) {
    case 1:
        return inViews(4200, 585, 420, 240);
    case 2:
        return inViews(4185, 1335, 420, 240);
    case 3:
        return inViews(4155, 2085, 420, 240);
    default:
        return inViews(4155, 2835, 420, 240);
    }
}
inline QRect resetToDefault() {
    return inDisplay(720, 1800, 2160, 375);
}
inline QRect saveViews() {
    return inDisplay(720, 2520, 2160, 390);
}
inline QRect loadViews() {
    return inDisplay(720, 3000, 2175, 390);
}
inline QRect ok() {
    return twipsRect(6705, 3840, 780, 345);
}
inline QRect cancel() {
    return twipsRect(7590, 3840, 855, 345);
}
} // namespace settings

namespace tip {
inline QRect ok() {
    return twipsRect(4080, 120, 1215, 375);
}
inline QRect nextTip() {
    return twipsRect(4080, 600, 1215, 375);
}
inline QRect showAtStartup() {
    return twipsRect(120, 2940, 2055, 315);
}
inline QRect tipText() {
    return twipsRect(120 + 180, 120 + 600, 3255, 1875);
}
} // namespace tip

namespace about {
inline QRect ok() {
    return twipsRect(4245, 2625, 1260, 345);
}
} // namespace about

} // namespace places
