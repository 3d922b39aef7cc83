#pragma once
// Fixed-size windows placed by their outer rectangle.
class QWidget;

namespace platform {

// Fixes the client size so that the window's OUTER size is outerWidth x outerHeight once the
// window manager has framed it. The frame is measured on the window already made fixed-size:
// window managers draw a thinner frame without a resize handle.
void fixOuterSize(QWidget* window, int outerWidth, int outerHeight);

} // namespace platform
