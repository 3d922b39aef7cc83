/*
 * Observes and drives the desktop from outside the program under test. Window queries go over an
 * xcb connection of its own, mostly through property(), on which the name, process id, frame and
 * active window lookups are built. Input is produced by running xdotool, and pictures come from
 * Qt's primary screen, so grabbing needs a running QGuiApplication. Windows are found by process
 * id, first in the window manager's client list and, for popups, among the root's children. The
 * root window and screen size are read once, in the constructor.
 */
#include "desktop.h"

#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

} // namespace

Desktop::Desktop() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // xcb_connect reports which screen the display name selects, and the iterator is moved on to
    // it. For screen 1 it advances once; it.rem stops the walk at the end of the list.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
    m_screenWidth = it.data->width_in_pixels;
    m_screenHeight = it.data->height_in_pixels;
}

Desktop::~Desktop() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

QSize Desktop::screenSize() const {
    return QSize(m_screenWidth, m_screenHeight);
}

// Each new name costs a round trip to the server, so the result is kept in m_atoms. A failed
// lookup is stored too, as XCB_ATOM_NONE.
std::uint32_t Desktop::atom(const char* name) const {
    const auto found = m_atoms.find(name);
    if (found != m_atoms.end())
        return found->second;
    auto r = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(strlen(name)), name),
        nullptr));
    const std::uint32_t a = r ? r->atom : std::uint32_t(XCB_ATOM_NONE);
    m_atoms[name] = a;
    return a;
}

// Returns the raw bytes, up to 1 << 20 units of four bytes, which is 4 MiB. A missing property
// gives a null array, while one that is empty or of another type gives an empty array that is not
// null. The format is written only when the property exists.
QByteArray Desktop::property(Window w, const char* name, std::uint32_t type, int* format) const {
    auto r = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, w, atom(name), type, 0, 1 << 20), nullptr));
    if (!r || r->type == XCB_ATOM_NONE)
        return {};
    if (format)
        *format = r->format;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                      xcb_get_property_value_length(r.get()));
}

QList<Desktop::Window> Desktop::clientWindowsOf(qint64 pid) const {
    QList<Window> out;
    const QByteArray list = property(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    const auto* ids = reinterpret_cast<const std::uint32_t*>(list.constData());
    // Window ids are 32 bits wide, so the byte count is divided by four. A window without a
    // process id yields -1 from cardinal() and so matches no real pid.
    for (qsizetype i = 0; i < list.size() / 4; ++i)
        if (cardinal(ids[i], "_NET_WM_PID") == pid)
            out << ids[i];
    return out;
}

// Returns the first match in the client list's order, or 0. The title must match exactly, and a
// window that is listed but not viewable is passed over. The except argument lets a caller skip a
// window it already knows with the same title.
Desktop::Window Desktop::findWindow(qint64 pid, const QString& wanted, Window except) const {
    for (Window w : clientWindowsOf(pid))
        if (w != except && name(w) == wanted && isViewable(w))
            return w;
    return 0;
}

QString Desktop::name(Window w) const {
    const QByteArray utf8 = property(w, "_NET_WM_NAME", atom("UTF8_STRING"));
    // Tests for null and not for empty: a window whose _NET_WM_NAME is set to an empty string has
    // an empty name and must not fall back to WM_NAME.
    if (!utf8.isNull())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(property(w, "WM_NAME", XCB_ATOM_STRING));
}

Desktop::Window Desktop::transientFor(Window w) const {
    const QByteArray v = property(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return v.size() >= 4 ? *reinterpret_cast<const std::uint32_t*>(v.constData()) : 0;
}

bool Desktop::isViewable(Window w) const {
    auto r = reply(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The server answers an unknown window id with an error, which leaves the reply null. Unlike
// isViewable(), this stays true for a window that is hidden.
bool Desktop::exists(Window w) const {
    auto r = reply(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
    return r != nullptr;
}

QRect Desktop::clientRect(Window w) const {
    auto g = reply(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, w), nullptr));
    // A framed window's geometry is relative to its frame, so the screen position comes from
    // translating its origin to the root. If the window vanishes between the two requests, the
    // result is an empty rectangle.
    auto t = reply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, w, m_root, 0, 0), nullptr));
    if (!g || !t)
        return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

QMargins Desktop::frameExtents(Window w) const {
    const QByteArray v = property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    if (v.size() < 16)
        return {};
    const auto* e = reinterpret_cast<const std::uint32_t*>(v.constData());
    return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3])); // left, right, top, bottom
}

QRect Desktop::outerRect(Window w) const {
    return clientRect(w).marginsAdded(frameExtents(w));
}

Desktop::Window Desktop::activeWindow() const {
    const QByteArray v = property(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.size() >= 4 ? *reinterpret_cast<const std::uint32_t*>(v.constData()) : 0;
}

// The unsigned 32-bit value is widened to 64 bits, so -1 can only mean that no value was found: a
// stored 0xFFFFFFFF comes back as 4294967295.
qint64 Desktop::cardinal(Window w, const char* name) const {
    const QByteArray v = property(w, name, XCB_ATOM_CARDINAL);
    return v.size() >= 4 ? qint64(*reinterpret_cast<const std::uint32_t*>(v.constData())) : -1;
}

// Popup menus bypass the window manager and so are not in the client list that clientWindowsOf()
// reads. They are looked for among the root's direct children instead, as viewable
// override-redirect windows with the wanted process id.
QList<QRect> Desktop::popupMenus(qint64 pid) const {
    QList<QRect> out;
    auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return out;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    const std::uint32_t tooltipType = atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    for (int i = 0; i < n; ++i) {
        auto a = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr));
        // A popup can close after the tree was read; its attributes reply is then null and it is
        // skipped.
        if (!a || !a->override_redirect || a->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (cardinal(children[i], "_NET_WM_PID") != pid)
            continue;
        // Qt marks its menus as normal windows; only tooltips say what they are.
        const QByteArray types = property(children[i], "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
        const auto* t = reinterpret_cast<const std::uint32_t*>(types.constData());
        bool tooltip = false;
        // The type property can list several atoms in order of preference, so one tooltip atom
        // anywhere in it is enough to leave the window out.
        for (qsizetype k = 0; k < types.size() / 4; ++k)
            tooltip = tooltip || t[k] == tooltipType;
        if (!tooltip)
            out << clientRect(children[i]);
    }
    return out;
}

bool Desktop::compositorRunning() const {
    auto r = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom("_NET_WM_CM_S0")), nullptr));
    return r && r->owner != XCB_NONE;
}

// Asks the window manager to close the window, which gives the program the chance to react as it
// would to the title bar's close button. The message is sent to the root, and event.window names
// the window that is meant.
void Desktop::requestClose(Window w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom("_NET_CLOSE_WINDOW");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2; // from a pager or other direct user action
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Sending an event has no reply to wait for, so without the flush the request could stay in
    // xcb's output buffer.
    xcb_flush(m_connection);
}

// Runs one xdotool process and blocks until it ends, for at most 10 s. If it is still running
// then, the QProcess destructor kills it.
void Desktop::xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
}

void Desktop::click(QPoint screen) {
    // Both actions go into one run, and --sync holds the click back until the pointer has moved.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
             QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

void Desktop::key(const QStringList& keys) {
    // A short pause between keys: a menu opens its sub-menu before the next key arrives.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys);
}

// The text is passed as a single argument with no shell in between, so spaces and quotes reach
// xdotool unchanged.
void Desktop::type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("4"), text});
}

// Two pixels in from the right and bottom edges: on a 1920 by 1080 screen this is (1918, 1078).
void Desktop::parkPointer() {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(m_screenWidth - 2),
             QString::number(m_screenHeight - 2)});
}

QImage Desktop::grab(const QRect& r) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window id 0 stands for the whole screen, so the rectangle is in screen coordinates and the
    // picture includes whatever overlaps there.
    return screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

QColor Desktop::pixel(Window w, QPoint client) const {
    const QImage one = grab(w, QRect(client, QSize(1, 1)));
    // A failed grab gives an invalid QColor, which a caller can tell from black.
    return one.isNull() ? QColor() : one.pixelColor(0, 0);
}
