#pragma once
// The chart window's rules that need no window: the chart kind, the two layouts and the
// zoom mode's next state.
#include <QString>

#include <array>

namespace chart_rules {

// Only the last three characters "pdf" or "PDF", case for case, make a PDF document; a
// shorter path is compared whole, and the empty path is a picture.
bool isPdfChart(const QString& path);

// One move of a layout, in the window's coordinate unit. A move whose width or height is
// below zero cannot be done and is skipped.
struct Move {
    enum Control { Image7, scrollpic, Pdf1, Image1, Image2 } control;
    int left;
    int top;
    int width; // only for moves that size the control
    int height;
    bool sizes; // false: position only, the control keeps its size
};

// The five moves of the title-on or title-off layout for a window whose outer size is W x H
// (in the same unit as the constants: twips, or pixels while the title bar toggle measures).
std::array<Move, 5> layoutMoves(int W, int H, bool titleOff);

enum class ZoomMode { None, In, Out, BestFit };
enum class ZoomEvent { ZoomIn, ZoomOut, BestFit, ZoomReset, ZoomStep };

// The zoom mode after an event in a mode.
ZoomMode nextZoomMode(ZoomMode mode, ZoomEvent event);

} // namespace chart_rules
