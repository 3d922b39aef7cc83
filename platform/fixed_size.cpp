/*
 * Sizes a window by subtracting its measured frame from the outer size.
 */
#include "fixed_size.h"

#include "x11_support.h"

#include <QWidget>

namespace platform {

void fixOuterSize(QWidget* window, int outerWidth, int outerHeight) {
    window->setFixedSize(window->size());
    const QMargins frame = x11::requestFrameExtents(window);
    // 800 wide with 4-pixel side borders leaves 792.
    window->setFixedSize(outerWidth - frame.left() - frame.right(),
                         outerHeight - frame.top() - frame.bottom());
}

} // namespace platform
