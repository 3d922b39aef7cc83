#include "window_system.h"

#include "x11_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The frame the window manager puts around `window`. Before the first show it is asked for
// with _NET_REQUEST_FRAME_EXTENTS, so that the very first placement is exact.
QMargins frameExtents(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (window->isVisible() && handle) {
        const QMargins m = handle->frameMargins();
        if (!m.isNull())
            return m;
    }
    return x11::requestFrameExtents(window);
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
    if (insertAfter == HWND_TOPMOST && !(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        if (window->isVisible() && window->windowHandle())
            // QWidget::setWindowFlags would hide a shown window; QWindow::setFlags does not.
            window->windowHandle()->setFlags(window->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
        else
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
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
    if (!(flags & SWP_NOSIZE)) {
        const int w = std::max(1, cx - frame.left() - frame.right());
        const int h = std::max(1, cy - frame.top() - frame.bottom());
        window->resize(w, h);
    }
    if (!(flags & SWP_NOMOVE)) {
        if (window->isVisible())
            window->windowHandle()->setFramePosition(QPoint(x, y));
        else
            // Before the first map the window manager places the client where it is told, so
            // the client goes inside the wanted outer corner.
            window->move(x + frame.left(), y + frame.top());
    }
    if (show)
        window->show();
    return true;
}

bool QtWindowSystem::ClientToScreen(QWidget* window, POINTAPI& point) {
    if (!window)
        return false;
    const QPoint p = window->mapToGlobal(QPoint(point.x, point.y));
    point.x = p.x();
    point.y = p.y();
    return true;
}

void QtWindowSystem::SetWindowText(QWidget* window, const QString& text) {
    if (window)
        window->setWindowTitle(text);
}

long QtWindowSystem::GetWindowLongA(QWidget* window, int index) {
    if (!window || index != GWL_EXSTYLE)
        return 0;
    return window->property("farovane_exstyle").toLongLong();
}

long QtWindowSystem::SetWindowLongA(QWidget* window, int index, long value) {
    if (!window || index != GWL_EXSTYLE)
        return 0;
    const long previous = GetWindowLongA(window, index);
    window->setProperty("farovane_exstyle", static_cast<qlonglong>(value));
    // Like the classic call: the previous value, made non-zero so success is never 0.
    return previous ? previous : 1;
}

bool QtWindowSystem::SetLayeredWindowAttributes(QWidget* window, unsigned, unsigned char alpha, unsigned flags) {
    if (!window || !(flags & LWA_ALPHA) || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return false;
    window->setWindowOpacity(alpha / 255.0);
    return true;
}

QWidget* QtWindowSystem::GetParent(QWidget* window) { return window ? window->parentWidget() : nullptr; }

bool QtWindowSystem::IsWindowVisible(QWidget* window) { return window && window->isVisible(); }

bool QtWindowSystem::GetVersionExA(OSVERSIONINFOA& info) {
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwMajorVersion = 4;
    return true;
}

} // namespace platform
