/*
 * Asks the X server about windows by sending a request and blocking on its reply, so an answer
 * reflects the server's state at that moment. Property names are turned into atoms first, and
 * replies are checked for format and length before their bytes are read. Errors are not passed on:
 * a failed request yields a null reply, which becomes an empty value, false or 0. The queries need
 * an open connection, so connected() has to be checked before them.
 */
#include "x_server_probe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// null reply is fine here, since unique_ptr then skips the deleter.
template <typename T> std::unique_ptr<T, decltype(&std::free)> owned(T* r) {
    return std::unique_ptr<T, decltype(&std::free)>(r, &std::free);
}
} // namespace

XServerProbe::XServerProbe() {
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that object must still be released
    // with xcb_disconnect. The null pointer afterwards is what connected() tests.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
}

XServerProbe::~XServerProbe() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::uint32_t XServerProbe::root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

// The 0 means the atom is created if the server does not know the name yet, so asking for an
// unused property name is no error.
std::uint32_t XServerProbe::atom(const char* name) {
    auto r = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}

QRect XServerProbe::clientRect(quintptr window) {
    auto g = owned(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, xcb_window_t(window)), nullptr));
    // The geometry reply gives a position relative to the parent, which is often the window
    // manager's frame. Translating the client's own point (0, 0) to the root gives screen
    // coordinates instead.
    auto t = owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, xcb_window_t(window), root(), 0, 0), nullptr));
    if (!g || !t)
        return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

QMargins XServerProbe::frameExtents(quintptr window) {
    auto r =
        owned(xcb_get_property_reply(m_connection,
                                     xcb_get_property(m_connection, 0, xcb_window_t(window),
                                                      atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
                                     nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) != 16)
        return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    // The property is ordered left, right, top, bottom, but QMargins takes left, top, right,
    // bottom. Values 1, 1, 24, 1 thus become a top margin of 24.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// With those margins, a client area at (101, 124) of 300 by 200 grows to (100, 100) and 302 by
// 225.
QRect XServerProbe::outerRect(quintptr window) {
    return clientRect(window).marginsAdded(frameExtents(window));
}

// Reads one 32-bit unit. A missing property or one of another type gives nullopt, so a stored 0
// stays distinct from no value.
std::optional<std::uint32_t> XServerProbe::cardinal(quintptr window, const char* property) {
    auto r = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, xcb_window_t(window), atom(property), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) != 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
}

// Asks for zero bytes of any type: only the type in the reply matters, and it is none when the
// property does not exist. A property with an empty value still counts as present.
bool XServerProbe::hasProperty(quintptr window, const char* property) {
    auto r = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, xcb_window_t(window), atom(property), XCB_ATOM_ANY, 0, 0),
        nullptr));
    return r && r->type != XCB_ATOM_NONE;
}

bool XServerProbe::hasState(quintptr window, const char* state) {
    const xcb_atom_t wanted = atom(state);
    auto r = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, xcb_window_t(window), atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!r || r->format != 32)
        return false;
    const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes, and an atom takes four of them.
    for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i)
        if (v[i] == wanted)
            return true;
    return false;
}

// Viewable is stricter than mapped: a mapped window inside an unmapped parent gives false.
bool XServerProbe::isViewable(quintptr window) {
    auto r = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window)), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

quintptr XServerProbe::activeWindow() {
    auto r = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) != 4)
        return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

bool XServerProbe::selectionOwned(const char* selection) {
    auto r = owned(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(selection)), nullptr));
    return r && r->owner != XCB_WINDOW_NONE;
}

// Reading from the root includes the windows drawn over it. A point off the screen makes the
// request fail and gives an invalid QColor.
QColor XServerProbe::screenPixel(QPoint at) {
    auto r = owned(xcb_get_image_reply(m_connection,
                                       xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root(),
                                                     int16_t(at.x()), int16_t(at.y()), 1, 1, 0xffffffffu),
                                       nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < 4)
        return {};
    const uint8_t* p = xcb_get_image_data(r.get()); // 24-bit depth: blue, green, red, pad
    return QColor(p[2], p[1], p[0]);
}
