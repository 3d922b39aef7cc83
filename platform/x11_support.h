#pragma once
// The few X11 protocols Qt does not offer: asking the window manager for a window's frame
// before it is shown, decoration hints, window properties, positions as the X server has
// them and the compositing manager's selection.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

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

// The _MOTIF_WM_HINTS record: flags, functions, decorations, input mode, status.
using MotifHints = std::array<std::uint32_t, 5>;
constexpr std::uint32_t kMotifFunctions = 1;   // flag: the functions field counts
constexpr std::uint32_t kMotifDecorations = 2; // flag: the decorations field counts
constexpr std::uint32_t kMotifFuncResize = 2;
constexpr std::uint32_t kMotifFuncMove = 4;
constexpr std::uint32_t kMotifDecorBorder = 2;
constexpr std::uint32_t kMotifDecorResize = 4;
constexpr std::uint32_t kMotifDecorTitle = 8;

// The window's decoration hints as they stand, or nothing when it has none.
std::optional<MotifHints> motifHints(QWidget* window);
void setMotifHints(QWidget* window, const MotifHints& hints);
void removeMotifHints(QWidget* window);

// Writes a 32-bit CARDINAL property of the window; removes one (nothing happens when the
// window has none).
void setCardinalProperty(QWidget* window, const char* name, std::uint32_t value);
void deleteProperty(QWidget* window, const char* name);

// The screen position of a point in the window's client coordinates, as the X server
// reports it (no waiting for Qt to hear of the latest move).
std::optional<QPoint> mapToRoot(QWidget* window, QPoint point);

// The window's client rectangle in screen coordinates, as the X server reports it.
std::optional<QRect> clientRectOnServer(QWidget* window);

// True when a compositing manager owns the selection _NET_WM_CM_S<screen> of the program's
// screen; asked anew at every call, since a compositor can start and stop at any time.
bool compositingManagerRunning();

// Keeps the window out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR): before its first show, or
// asked of the window manager when it is shown. Qt writes nothing for this.
void skipTaskbar(QWidget* window);

} // namespace platform::x11
