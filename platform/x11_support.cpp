#include "x11_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
}

bool readExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, QMargins& out) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (!r)
        return false;
    bool ok = false;
    if (r->format == 32 && xcb_get_property_value_length(r) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
        ok = true;
    }
    std::free(r);
    return ok;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

} // namespace

bool available() { return connection() != nullptr; }

QMargins currentFrameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return {};
    QMargins m;
    readExtents(c, xcb_window_t(window->winId()), atom(c, "_NET_FRAME_EXTENTS"), m);
    return m;
}

QMargins requestFrameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return {};
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    QMargins m;
    if (readExtents(c, w, extents, m))
        return m;
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = request;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    QElapsedTimer timer;
    timer.start();
    // The answer comes in 2-3 ms; without a window manager there is none.
    while (timer.elapsed() < 300) {
        if (readExtents(c, w, extents, m))
            return m;
        QThread::msleep(2);
    }
    return {};
}

} // namespace platform::x11
