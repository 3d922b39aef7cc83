#include "window_system.h"

#include "x11_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <functional>

namespace platform {

namespace {

// Per-window records of this layer, kept on the window itself so they go with it.
constexpr const char* kExStyle = "farovane_exstyle";
constexpr const char* kTitleBarHidden = "farovane_title_bar_hidden";
constexpr const char* kSavedDecorations = "farovane_saved_decorations";

// Border only: no title bar, but a frame that still resizes and moves.
constexpr x11::MotifHints kBorderOnly{x11::kMotifFunctions | x11::kMotifDecorations,
                                      x11::kMotifFuncResize | x11::kMotifFuncMove, x11::kMotifDecorBorder, 0,
                                      0};
// Border, resize handles and title, without the window menu and buttons.
constexpr x11::MotifHints kTitled{
    x11::kMotifFunctions | x11::kMotifDecorations, x11::kMotifFuncResize | x11::kMotifFuncMove,
    x11::kMotifDecorBorder | x11::kMotifDecorResize | x11::kMotifDecorTitle, 0, 0};

// The frame the window manager puts around `window`. Before the first show it is asked for
// with _NET_REQUEST_FRAME_EXTENTS, so that the very first placement is exact.
QMargins frameExtents(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (window->isVisible() && handle) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull())
            return m;
    }
    if (!x11::available())
        // Other platforms (the offscreen one among them) know their frame from the start.
        return handle ? handle->frameMargins() : QMargins();
    return x11::requestFrameExtents(window);
}

// Lets the window manager's answers come in until `done` holds, at most `ms` milliseconds.
// User input waits, so no handler of the program runs a second time meanwhile.
void waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        QThread::msleep(1);
    }
}

bool hasControlBox(QWidget* window) {
    const Qt::WindowFlags f = window->windowFlags();
    if (!(f & Qt::CustomizeWindowHint))
        return true;
    return (f & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)) != 0;
}

bool titleBarHidden(QWidget* window) {
    return window->property(kTitleBarHidden).toBool();
}

// Puts the window's outer rectangle back where it was after its frame changed, and waits
// until the X server has it there.
void keepOuterRect(QWidget* window, const QRect& outer) {
    QWindow* handle = window->windowHandle();
    const QRect client = outer.marginsRemoved(handle->frameMargins());
    auto placed = [window, client] {
        const std::optional<QRect> onServer = x11::clientRectOnServer(window);
        return onServer && *onServer == client && window->geometry() == client;
    };
    if (placed())
        return;
    window->setGeometry(client);
    waitUntil(placed, 300);
}

void writeDecorations(QWidget* window, bool titleBar) {
    if (!titleBar) {
        // Qt's own hints, to be put back with the title bar.
        const std::optional<x11::MotifHints> own = x11::motifHints(window);
        QVariantList saved;
        if (own)
            for (std::uint32_t v : *own)
                saved << QVariant::fromValue(v);
        window->setProperty(kSavedDecorations, saved);
        x11::setMotifHints(window, kBorderOnly);
        return;
    }
    const QVariantList saved = window->property(kSavedDecorations).toList();
    if (saved.size() == 5) {
        x11::MotifHints own{};
        for (int i = 0; i < 5; ++i)
            own[size_t(i)] = saved[i].value<std::uint32_t>();
        x11::setMotifHints(window, own);
    } else if (window->property(kSavedDecorations).isValid()) {
        x11::removeMotifHints(window); // Qt had written none
    } else {
        x11::setMotifHints(window, kTitled);
    }
}

} // namespace

void makeTitleOnlyFrame(QWidget* window) {
    // CustomizeWindowHint with only WindowTitleHint: a title bar without system menu and
    // without minimise, maximise and close buttons (window managers honouring the Motif
    // hints drop them; some draw their buttons anyway).
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

bool QtWindowSystem::SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy,
                                  unsigned flags) {
    if (!window || !window->isWindow())
        return false;
    QWindow* handle = window->windowHandle();
    const bool onTop = (window->windowFlags() & Qt::WindowStaysOnTopHint) ||
                       (handle && (handle->flags() & Qt::WindowStaysOnTopHint));
    if (insertAfter == HWND_TOPMOST && !onTop) {
        if (window->isVisible() && handle) {
            // QWidget::setWindowFlags would hide a shown window; QWindow::setFlags does not,
            // but Qt writes its decoration hints again, so a hidden title bar stays hidden.
            handle->setFlags(handle->flags() | Qt::WindowStaysOnTopHint);
            if (titleBarHidden(window) && x11::available())
                x11::setMotifHints(window, kBorderOnly);
        } else {
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
    }
    const bool show = (flags & SWP_SHOWWINDOW) && !window->isVisible();
    if (show) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, (flags & SWP_NOACTIVATE) != 0);
        // Qt hands the attribute to the native window only when it creates it; one made earlier
        // (to measure its frame) is told here.
        if (window->windowHandle())
            window->windowHandle()->setProperty("_q_showWithoutActivating", (flags & SWP_NOACTIVATE) != 0);
    }
    window->winId(); // the native window, so the frame can be asked for
    const QMargins frame = frameExtents(window);
    // Qt places a top-level QWidget by its client rectangle (QWidget::move and
    // QWindow::setFramePosition take the outer corner only once Qt knows the frame, which it
    // does not before the first show), so the outer rectangle asked for is turned into the
    // client rectangle inside the frame the window manager puts around it.
    QRect client = window->geometry();
    if (!(flags & SWP_NOSIZE))
        client.setSize(QSize(std::max(1, cx - frame.left() - frame.right()),
                             std::max(1, cy - frame.top() - frame.bottom())));
    if (!(flags & SWP_NOMOVE))
        client.moveTopLeft(QPoint(x + frame.left(), y + frame.top()));
    if (!(flags & SWP_NOMOVE))
        window->setGeometry(client);
    else if (!(flags & SWP_NOSIZE))
        window->resize(client.size());
    if (show)
        window->show();
    return true;
}

bool QtWindowSystem::ClientToScreen(QWidget* window, POINTAPI& point) {
    if (!window)
        return false;
    // The X server knows where the window is right now; Qt learns it from events later.
    const std::optional<QPoint> onServer = x11::mapToRoot(window, QPoint(point.x, point.y));
    const QPoint p = onServer ? *onServer : window->mapToGlobal(QPoint(point.x, point.y));
    point.x = p.x();
    point.y = p.y();
    return true;
}

void QtWindowSystem::SetWindowText(QWidget* window, const QString& text) {
    if (!window)
        return;
    window->setWindowTitle(text);
    const bool titleBar = !text.isEmpty();
    if (!window->isWindow() || hasControlBox(window) || !x11::available() ||
        titleBar != titleBarHidden(window))
        return;
    window->winId();
    QWindow* handle = window->windowHandle();
    const bool shown = window->isVisible();
    const QRect outer = shown ? handle->frameGeometry() : QRect();
    const QMargins before = shown ? handle->frameMargins() : QMargins();
    writeDecorations(window, titleBar);
    window->setProperty(kTitleBarHidden, !titleBar);
    if (!shown)
        return;
    // The new frame comes within a few ms; without a window manager it never does.
    waitUntil([handle, before] { return handle->frameMargins() != before; }, 300);
    if (handle->frameMargins() != before)
        keepOuterRect(window, outer);
}

long QtWindowSystem::GetWindowLongA(QWidget* window, int index) {
    if (!window || index != GWL_EXSTYLE)
        return 0;
    return long(window->property(kExStyle).toLongLong());
}

long QtWindowSystem::SetWindowLongA(QWidget* window, int index, long value) {
    if (!window || index != GWL_EXSTYLE)
        return 0;
    const long previous = GetWindowLongA(window, index);
    window->setProperty(kExStyle, static_cast<qlonglong>(value));
    if ((previous & WS_EX_LAYERED) && !(value & WS_EX_LAYERED) && window->isWindow()) {
        // No longer layered: opaque, and no opacity left on the window for a compositor.
        window->setWindowOpacity(1.0);
        if (x11::available() && window->testAttribute(Qt::WA_WState_Created))
            x11::deleteProperty(window, "_NET_WM_WINDOW_OPACITY");
    }
    // Like the classic call: the previous value, made non-zero so success is never 0.
    return previous ? previous : 1;
}

bool QtWindowSystem::SetLayeredWindowAttributes(QWidget* window, unsigned, unsigned char alpha,
                                                unsigned flags) {
    if (!window || !window->isWindow() || !(flags & LWA_ALPHA) ||
        !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return false;
    const double level = alpha / 255.0;
    window->setWindowOpacity(level);
    // Qt does not always write the property itself: not when its opacity is unchanged (the
    // property may have been removed since), and not for a window whose native handle was
    // made before it was shown, as the chart window's is.
    if (x11::available() && window->testAttribute(Qt::WA_WState_Created))
        x11::setCardinalProperty(window, "_NET_WM_WINDOW_OPACITY",
                                 std::uint32_t(std::llround(level * double(0xffffffffu))));
    return true;
}

QWidget* QtWindowSystem::GetParent(QWidget* window) {
    return window ? window->parentWidget() : nullptr;
}

bool QtWindowSystem::IsWindowVisible(QWidget* window) {
    return window && window->isVisible();
}

bool QtWindowSystem::GetVersionExA(OSVERSIONINFOA& info) {
    if (info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return false;
    // Per-window alpha takes effect only where a compositing manager draws the windows.
    const bool alphaTakesEffect = x11::available() && x11::compositingManagerRunning();
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwMajorVersion = alphaTakesEffect ? 5 : 4;
    info.dwMinorVersion = 0;
    info.dwBuildNumber = 0;
    return true;
}

} // namespace platform
