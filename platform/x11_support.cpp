/*
 * Talks to the X server over the connection Qt already holds, reading and writing window
 * properties and sending requests to the window manager. The public functions fetch that
 * connection at each use, and without one they return an empty result or do nothing. Reads block
 * until the server's reply arrives, while writes are only queued and so end in a flush.
 * requestFrameExtents combines both: it sends a message, then polls the property in which the
 * answer appears.
 */
#include "x11_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace platform::x11 {

namespace {

// Qt owns the connection, so it must not be closed here. It is null before the application object
// exists and on platforms other than xcb.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb replies are malloc'ed.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
// Takes ownership of the reply. A null reply, which xcb returns on failure, is held as an empty
// pointer, so callers test it before reading.
template <typename T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// Costs a round trip to the server. With the default argument the server creates a name it does
// not know yet, so XCB_ATOM_NONE then means that the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Writes `out` only on success, so a caller that starts with zero margins still has them after a
// failure.
bool readExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, QMargins& out) {
    auto r =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Four 32-bit values make 16 bytes; a property that is absent or shorter is refused before
    // v[0] to v[3] are read.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) != 16)
        return false;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    // QMargins takes left, top, right, bottom, hence the swapped indices: 4, 5, 24, 6 in the
    // property becomes QMargins(4, 24, 5, 6).
    out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
    return true;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The screen the program's connection was opened on, as xcb_connect reads the display name.
int screenNumber(xcb_connection_t* c) {
    // A null name makes xcb read DISPLAY; ":0.1" gives screen 1. The host string is malloc'ed by
    // xcb, and free accepts the null left by a failed parse.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    std::free(host);
    if (!parsed)
        return 0;
    const int screens = xcb_setup_roots_length(xcb_get_setup(c));
    // A number the server has no screen for falls back to 0.
    return screen >= 0 && screen < screens ? screen : 0;
}

bool hasAtom(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t wanted) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (!r)
        return false;
    bool found = false;
    if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        // The length is in bytes and an atom takes four, so 12 bytes are three atoms.
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == wanted;
    }
    std::free(r);
    return found;
}

} // namespace

bool available() {
    return connection() != nullptr;
}

// Reads once without waiting, so the margins are zero while the property is not set. winId()
// creates the native window if there is none yet.
QMargins currentFrameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return {};
    QMargins m;
    readExtents(c, xcb_window_t(window->winId()), atom(c, "_NET_FRAME_EXTENTS"), m);
    return m;
}

// Blocks the calling thread, for about 300 ms at worst, and runs no Qt events meanwhile.
QMargins requestFrameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return {};
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    QMargins m;
    // Extents that are already there are returned at once, without a request.
    if (readExtents(c, w, extents, m))
        return m;
    xcb_client_message_event_t ev;
    // Clears the data fields too, which this message leaves unused.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = request;
    // The message names the window but goes to the root with both substructure masks, because that
    // is where a window manager listens for such requests.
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

std::optional<MotifHints> motifHints(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return std::nullopt;
    const xcb_atom_t a = atom(c, "_MOTIF_WM_HINTS");
    auto r = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), a, a, 0, 5), nullptr));
    // Twelve bytes cover flags, functions and decorations, the least that is accepted.
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 12)
        return std::nullopt;
    MotifHints hints{};
    // Fields the property lacks stay zero: 12 bytes give n = 3, leaving input mode and status at
    // 0.
    const int n = std::min<int>(5, xcb_get_property_value_length(r.get()) / 4);
    std::memcpy(hints.data(), xcb_get_property_value(r.get()), size_t(n) * 4);
    return hints;
}

void setMotifHints(QWidget* window, const MotifHints& hints) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const xcb_atom_t a = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), a, a, 32, 5, hints.data());
    // No reply is awaited here, so without the flush the change could sit in xcb's buffer.
    xcb_flush(c);
}

void removeMotifHints(QWidget* window) {
    deleteProperty(window, "_MOTIF_WM_HINTS");
}

void setCardinalProperty(QWidget* window, const char* name, std::uint32_t value) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom(c, name),
                        XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(c);
}

void deleteProperty(QWidget* window, const char* name) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    xcb_delete_property(c, xcb_window_t(window->winId()), atom(c, name));
    xcb_flush(c);
}

std::optional<QPoint> mapToRoot(QWidget* window, QPoint point) {
    xcb_connection_t* c = connection();
    // Checked before winId(), which would otherwise create the native window just to answer a
    // question about its position.
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // The protocol carries 16-bit coordinates, so the point must lie within -32768 to 32767.
    auto r = reply(
        xcb_translate_coordinates_reply(c,
                                        xcb_translate_coordinates(c, xcb_window_t(window->winId()), rootOf(c),
                                                                  int16_t(point.x()), int16_t(point.y())),
                                        nullptr));
    if (!r)
        return std::nullopt;
    return QPoint(r->dst_x, r->dst_y);
}

std::optional<QRect> clientRectOnServer(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    // Only the size is used from this reply: its x and y are relative to the parent window, which
    // is the frame once a window manager has reparented the window. mapToRoot supplies the screen
    // position.
    auto g = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window->winId())), nullptr));
    const std::optional<QPoint> corner = mapToRoot(window, QPoint(0, 0));
    if (!g || !corner)
        return std::nullopt;
    return QRect(*corner, QSize(g->width, g->height));
}

bool compositingManagerRunning() {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    // Screen 0 gives "_NET_WM_CM_S0".
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber(c));
    const xcb_atom_t selection = atom(c, name.c_str());
    if (selection == XCB_ATOM_NONE)
        return false;
    auto r = reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return r && r->owner != XCB_WINDOW_NONE;
}

void skipTaskbar(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;
    // Before mapping, the program may write the state itself and the window manager reads it when
    // the window appears. Afterwards the window manager maintains the property, so it has to be
    // asked by message.
    if (!window->isVisible()) {
        // Appending keeps the states already listed, and the test stops repeated calls from adding
        // the atom twice.
        if (!hasAtom(c, w, state, skip))
            xcb_change_property(c, XCB_PROP_MODE_APPEND, w, state, XCB_ATOM_ATOM, 32, 1, &skip);
    } else {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = state;
        ev.data.data32[0] = 1; // add
        // data32[2] stays 0 from the memset, meaning that no second state is changed.
        ev.data.data32[1] = skip;
        ev.data.data32[3] = 1; // asked by an ordinary application
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }
    xcb_flush(c);
}

} // namespace platform::x11
