/*
 * Pure functions that classify a chart path, compute where the window's controls go and step the
 * zoom mode, keeping no state between calls.
 */
#include "chart_rules.h"

namespace chart_rules {

bool isPdfChart(const QString& path) {
    const QString last = path.right(3);
    return last == QLatin1String("pdf") || last == QLatin1String("PDF");
}

std::array<Move, 5> layoutMoves(int W, int H, bool titleOff) {
    const int backgroundHeight = titleOff ? H - 100 : H - 405;
    // With H at 9135 the viewers get 8055 with the title on and 8435 with it off; a small H gives
    // a negative height, which the caller must skip.
    const int viewerHeight = titleOff ? H - 700 : H - 1080;
    return {{
        {Move::Image7, 0, 0, W - 130, backgroundHeight, true},
        {Move::scrollpic, 165, 450, W - 450, viewerHeight, true},
        {Move::Pdf1, 165, 450, W - 450, viewerHeight, true},
        {Move::Image1, W - 495, 150, 0, 0, false},
        {Move::Image2, W - 765, 150, 0, 0, false},
    }};
}

ZoomMode nextZoomMode(ZoomMode mode, ZoomEvent event) {
    // Asking for the mode already on turns it off, while ZoomStep changes nothing.
    switch (event) {
    case ZoomEvent::ZoomIn:
        return mode == ZoomMode::In ? ZoomMode::None : ZoomMode::In;
    case ZoomEvent::ZoomOut:
        return mode == ZoomMode::Out ? ZoomMode::None : ZoomMode::Out;
    case ZoomEvent::BestFit:
        return mode == ZoomMode::BestFit ? ZoomMode::None : ZoomMode::BestFit;
    case ZoomEvent::ZoomReset:
        return ZoomMode::None;
    case ZoomEvent::ZoomStep:
        return mode;
    }
    return mode;
}

} // namespace chart_rules
