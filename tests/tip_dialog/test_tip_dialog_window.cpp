/*
 * Opens the tip dialog on a live X server and checks where it lands, that it stays on top and that
 * it leaves the focus alone. The helpers ask the server over Qt's own xcb connection, so the
 * result is judged by what the window manager did and not just by Qt's cached state. An opener
 * window takes the focus first; the dialog is then opened and its stacking, rectangle and
 * activation are compared in turn.
 */
#include "frm_tip.h"
#include "test_app.h"
#include "tip_of_the_day.h"
#include "x11_support.h"

#include <QAction>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name) {
    xcb_connection_t* c = connection();
    // Each request is sent and its reply awaited in one expression; a failed request gives a null
    // reply, which free accepts.
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window property.
QList<uint32_t> property(xcb_window_t w, const char* name, xcb_atom_t type) {
    xcb_connection_t* c = connection();
    QList<uint32_t> values;
    // Reads at most 64 values; a missing property or one of another type yields an empty list.
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), type, 0, 64), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
            values << v[i];
    }
    std::free(r);
    return values;
}

// The window's outer rectangle on the screen as the X server and the window manager hold it:
// the client area plus the frame extents.
QRect outerRect(QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = xcb_window_t(window->winId());
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    // A window manager may reparent the window into its frame, so its own x and y are relative to
    // that parent; translating its corner (0, 0) to the root gives screen coordinates.
    auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root(), 0, 0), nullptr);
    QRect client;
    if (g && t)
        client = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(g);
    std::free(t);
    return client.marginsAdded(platform::x11::currentFrameExtents(window));
}

bool isAbove(QWidget* window) {
    return property(xcb_window_t(window->winId()), "_NET_WM_STATE", XCB_ATOM_ATOM)
        .contains(atom("_NET_WM_STATE_ABOVE"));
}

xcb_window_t activeWindow() {
    const QList<uint32_t> v = property(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : v.first();
}

} // namespace

class TestTipDialogWindow : public QObject {
    Q_OBJECT
  private slots:
    void placedTopMostAtOriginWithoutActivation() {
        // Comes first because the helpers dereference the X11 interface, which is null on other
        // platforms.
        QVERIFY2(platform::x11::available(), "needs an X server with a window manager");
        TestApp app;
        app.writeFile(app.path(QStringLiteral("tips")), "A tip");

        // The opener holds the focus, as the chart window does at start.
        QWidget opener;
        opener.setGeometry(500, 400, 200, 150);
        opener.show();
        opener.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&opener));
        QTRY_COMPARE(activeWindow(), xcb_window_t(opener.winId()));

        QAction mnutips;
        TipOfTheDay dialog(app.services(), &mnutips);
        dialog.open();
        frmTip* w = dialog.window();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(isAbove(w));
        // For example, a 357 x 224 client at (2, 24) with extents left 2, top 24, right 2, bottom
        // 2 gives exactly this rectangle.
        QTRY_COMPARE(outerRect(w), QRect(0, 0, 361, 250));
        QVERIFY(!platform::x11::currentFrameExtents(w).isNull()); // a real frame was measured

        QCOMPARE(activeWindow(), xcb_window_t(opener.winId()));
        QCOMPARE(QApplication::activeWindow(), &opener);
        QVERIFY(!w->isActiveWindow());
    }
};

QTEST_MAIN(TestTipDialogWindow)
#include "test_tip_dialog_window.moc"
