// The title bar toggle on a real X server with openbox: what the window manager shows, what
// the settings file holds and where the controls stand, in both directions.
#include "chart_window.h"
#include "pdf_viewer.h"
#include "profile.h"
#include "scripted_file_writer.h"
#include "scroll_pic.h"
#include "test_app.h"
#include "twips.h"
#include "checked.h"
#include "x_server_probe.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

// The value of `key` in the section SETTINGS of an INI file, or a null string.
QString iniValue(const QByteArray& file, const QString& key) {
    // Splitting at LF leaves the CR of a CRLF file on the line, and trimmed removes it. Lines
    // count while the last header seen was [SETTINGS], in whatever case, and the first match wins.
    bool inSettings = false;
    for (const QByteArray& raw : file.split('\n')) {
        const QString line = QString::fromLocal8Bit(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSettings = line.compare(QLatin1String("[SETTINGS]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 passes over lines without an equals sign and lines that begin with one.
        if (inSettings && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The expected place of a control, in pixels, from a rule given in twips.
struct Place {
    QWidget* control;
    // These numbers are twips; checkLayout converts them to pixels just before it compares. The
    // height is ignored when width is negative.
    int left;
    int top;
    int width; // -1: the control keeps its size
    int height;
};

} // namespace

class TestTitleBar : public QObject {
    Q_OBJECT
  private:
    // The tests compare with this view of the server and not with Qt's alone, since what Qt knows
    // about frame and position can lag behind the window manager.
    XServerProbe m_x;

    // Asked again at each use, because Qt may give a widget a new native window while it lives.
    quintptr wid(ChartWindow& w) { return quintptr(w.winId()); }

    // Loads the chart window and waits until openbox has framed and mapped it at the origin.
    void load(ChartWindow& w) {
        // The waits build on each other: the window must be mapped, then stand at its framed size,
        // and then Qt must know the same frame margins as the server. Without the last one a
        // toggle could start from outdated margins.
        w.Load();
        QTRY_VERIFY(m_x.isViewable(wid(w)));
        QTRY_COMPARE(m_x.outerRect(wid(w)), QRect(0, 0, ChartWindow::kOuterWidth, ChartWindow::kOuterHeight));
        QTRY_COMPARE(w.windowHandle()->frameMargins(), m_x.frameExtents(wid(w)));
    }

    // Places the window's outer rectangle and waits until the server has it there.
    void place(ChartWindow& w, const QRect& outer) {
        // setGeometry takes the client area, so the frame is taken off the wanted outer rectangle
        // first. Both the server and Qt are waited for, so that a toggle right afterwards starts
        // from settled values.
        const QMargins frame = m_x.frameExtents(wid(w));
        w.setGeometry(outer.marginsRemoved(frame));
        QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
        QTRY_COMPARE(w.geometry(), outer.marginsRemoved(frame));
    }

    // Every control where the layout of the state puts it, for the outer size the X server
    // reports, after the toggle has come back to twips.
    void checkLayout(ChartWindow& w, bool titleOff) {
        const QRect outer = m_x.outerRect(wid(w));
        const int W = platform::pixelsToTwips(outer.width());
        const int H = platform::pixelsToTwips(outer.height());
        // For the same outer height, hiding the title bar gives the background 305 twips more and
        // the viewers 380 more. The viewers' bottom edge moves from H - 630 to H - 250.
        const int backgroundHeight = titleOff ? H - 100 : H - 405;
        const int viewerHeight = titleOff ? H - 700 : H - 1080;
        // The viewers and Image1 share a right edge at W - 285, from 165 + W - 450 and from W -
        // 495 + 210. With W at 7500, Image1 starts at 7005 and Image2 at 6735.
        const Place places[] = {
            {w.Image7, 0, 0, W - 130, backgroundHeight},
            {w.scrollpic, 165, 450, W - 450, viewerHeight},
            {w.Pdf1, 165, 450, W - 450, viewerHeight},
            {w.Image1, W - 495, 150, -1, -1},
            {w.Image2, W - 765, 150, -1, -1},
        };
        using platform::twipsToPixels;
        for (const Place& p : places) {
            const QRect g = p.control->geometry();
            // Position and size are converted separately, so the expected size is the rounded
            // width itself and not the difference of two rounded edges.
            QCOMPARE(g.topLeft(), QPoint(twipsToPixels(p.left), twipsToPixels(p.top)));
            if (p.width >= 0)
                QCOMPARE(g.size(), QSize(twipsToPixels(p.width), twipsToPixels(p.height)));
        }
        // The loop skips the size of Image1, so it is checked here: a layout moves the control but
        // must not stretch it.
        QCOMPARE(w.Image1->size(), QSize(twipsToPixels(210), twipsToPixels(210)));
    }

    // Several checks read the server right after this call without waiting, so the menu handler
    // must have finished its work with the window manager when trigger returns.
    void toggle(ChartWindow& w) { w.mnutitle->trigger(); }

    // A plain border is equally thick above and below, while a title bar makes the top margin the
    // larger one.
    bool titleBarShown(ChartWindow& w) {
        const QMargins m = m_x.frameExtents(wid(w));
        return m.top() > m.bottom();
    }

  private slots:
    // If this fails, QtTest runs none of the test slots.
    void initTestCase() { QVERIFY2(m_x.connected(), "needs an X server"); }

    void everyStartShowsTheTitleBar() {
        TestApp app;
        // Both runs share one application folder, while state and window are new. The second run
        // therefore starts with settings saved by the first, which ended with the title bar
        // hidden, and must show the title bar all the same.
        for (int run = 1; run <= 2; ++run) {
            Module1 state;
            ChartWindow w(app.services(), state);
            CHECKED(load(w));
            QVERIFY(!w.mnutitle->isChecked());
            QCOMPARE(w.windowTitle(), QStringLiteral("Farovane 2"));
            QCOMPARE(w.mnutitle->text(), QStringLiteral("Toggle Title Bar off"));
            QVERIFY(titleBarShown(w));
            CHECKED(checkLayout(w, false));
            // The run ends with the title bar hidden and the geometry keys in the file.
            toggle(w);
            QTRY_VERIFY(!titleBarShown(w));
        }
        // Makes sure that geometry was saved at all; otherwise the second run would have had
        // nothing to disregard.
        QVERIFY(
            !iniValue(app.readFile(app.path(QStringLiteral("farovane.ini"))), QStringLiteral("notitleheight"))
                 .isEmpty());
    }

    void hidingAndShowingTheTitleBar() {
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        const QRect outer(120, 90, 500, 620);
        CHECKED(place(w, outer));
        const QMargins titled = m_x.frameExtents(wid(w));
        const QRect titledClient = m_x.clientRect(wid(w));
        const quintptr active = m_x.activeWindow();
        QVERIFY(m_x.hasState(wid(w), "_NET_WM_STATE_ABOVE"));

        // Off.
        toggle(w);
        QVERIFY(w.mnutitle->isChecked());
        QCOMPARE(w.windowTitle(), QString());
        QCOMPARE(w.mnutitle->text(), QStringLiteral("Toggle Title Bar off"));
        const QMargins border = m_x.frameExtents(wid(w));
        QVERIFY2(border.top() == border.bottom() && border.top() == border.left() && border.top() > 0,
                 "a border all round, no title bar");
        QCOMPARE(m_x.outerRect(wid(w)), outer);
        const QRect bare = m_x.clientRect(wid(w));
        // The outer height stays, so the client area gains what the frame loses. For example,
        // margins of 24 and 4 round a client height of 592 make 620, and a border of 4 leaves 620
        // - 8 = 612.
        QCOMPARE(bare.height(), titledClient.height() + titled.top() + titled.bottom() - 2 * border.top());
        QCOMPARE(bare.width(), titledClient.width());
        QVERIFY(m_x.isViewable(wid(w)));
        QVERIFY(m_x.hasState(wid(w), "_NET_WM_STATE_ABOVE"));
        QCOMPARE(m_x.activeWindow(), active);
        QByteArray ini = app.readFile(app.path(QStringLiteral("farovane.ini")));
        // The file holds client sizes in pixels, not outer sizes and not twips.
        QCOMPARE(iniValue(ini, QStringLiteral("notitleheight")), QString::number(bare.height()));
        QCOMPARE(iniValue(ini, QStringLiteral("notitlewidth")), QString::number(bare.width()));
        CHECKED(checkLayout(w, true));

        // On.
        toggle(w);
        QVERIFY(!w.mnutitle->isChecked());
        QCOMPARE(w.windowTitle(), QStringLiteral("Farovane 2"));
        QCOMPARE(w.mnutitle->text(), QStringLiteral("Toggle Title Bar off"));
        QCOMPARE(m_x.frameExtents(wid(w)), titled);
        QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
        QCOMPARE(m_x.clientRect(wid(w)), titledClient);
        QVERIFY(m_x.isViewable(wid(w)));
        QVERIFY(m_x.hasState(wid(w), "_NET_WM_STATE_ABOVE"));
        QCOMPARE(m_x.activeWindow(), active);
        ini = app.readFile(app.path(QStringLiteral("farovane.ini")));
        // The client corner as it stood while the title bar was hidden.
        QCOMPARE(iniValue(ini, QStringLiteral("locationx")), QString::number(bare.left()));
        QCOMPARE(iniValue(ini, QStringLiteral("locationy")), QString::number(bare.top()));
        QCOMPARE(iniValue(ini, QStringLiteral("titleheight")), QString::number(titledClient.height()));
        QCOMPARE(iniValue(ini, QStringLiteral("titlewidth")), QString::number(titledClient.width()));
        // Showing the title bar must leave the size saved for the hidden state as it was.
        QCOMPARE(iniValue(ini, QStringLiteral("notitleheight")), QString::number(bare.height()));
        CHECKED(checkLayout(w, false));
    }

    // Without its title bar the window keeps a border that resizes it when dragged, and the
    // resize handler lays it out with the title-off layout.
    void hiddenTitleBarLeavesAResizableBorder() {
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        toggle(w);
        const QRect outer = m_x.outerRect(wid(w));
        const int y = outer.center().y();
        // A single xdotool call does the whole drag: press on the last pixel column of the frame,
        // move right in two steps of 20, release, and take the pointer away. execute blocks the
        // event loop meanwhile, so the window handles the resize during the waits below.
        const int status = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"),
                                                                         QString::number(outer.right()),
                                                                         QString::number(y),
                                                                         QStringLiteral("sleep"),
                                                                         QStringLiteral("0.1"),
                                                                         QStringLiteral("mousedown"),
                                                                         QStringLiteral("1"),
                                                                         QStringLiteral("mousemove"),
                                                                         QString::number(outer.right() + 20),
                                                                         QString::number(y),
                                                                         QStringLiteral("sleep"),
                                                                         QStringLiteral("0.1"),
                                                                         QStringLiteral("mousemove"),
                                                                         QString::number(outer.right() + 40),
                                                                         QString::number(y),
                                                                         QStringLiteral("sleep"),
                                                                         QStringLiteral("0.1"),
                                                                         QStringLiteral("mouseup"),
                                                                         QStringLiteral("1"),
                                                                         QStringLiteral("mousemove"),
                                                                         QStringLiteral("1200"),
                                                                         QStringLiteral("1000")});
        QCOMPARE(status, 0);
        QTRY_COMPARE(m_x.outerRect(wid(w)), outer.adjusted(0, 0, 40, 0));
        // The client width is the outer width less the border on both sides, plus the 40 dragged:
        // 500 outside with a border of 4 gives 492 + 40 = 532.
        QTRY_COMPARE(w.width(), outer.width() - 2 * m_x.frameExtents(wid(w)).left() + 40);
        CHECKED(checkLayout(w, true));
    }

    // The check mark is the state the nested resize handler reads: it moves before the title
    // text, and the layouts that run meanwhile are in pixels until the last one, in twips.
    void checkMarkMovesBeforeTheTitle() {
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        QList<bool> checkedAtTitleChange;
        // Connected after loading, so that the title set at the start is not recorded.
        connect(&w, &QWidget::windowTitleChanged, this,
                [&](const QString&) { checkedAtTitleChange << w.mnutitle->isChecked(); });
        QList<QSize> backgroundSizes;
        // Records the sizes the background is given, including those that a later layout replaces.
        // At a Resize event the widget already has its new size, and returning false lets the
        // event go on to it.
        struct SizeRecorder : QObject {
            QList<QSize>* sizes;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Resize)
                    *sizes << static_cast<QWidget*>(o)->size();
                return false;
            }
        } recorder;
        recorder.sizes = &backgroundSizes;
        w.Image7->installEventFilter(&recorder);

        for (const bool off : {true, false}) {
            // Cleared so that a size from hiding cannot satisfy the check for showing.
            backgroundSizes.clear();
            toggle(w);
            // A toggle changes the title once, so the list has 1 entry after hiding and 2 after
            // showing. The newest must already carry the new check mark.
            QCOMPARE(checkedAtTitleChange.size(), off ? 1 : 2);
            QCOMPARE(checkedAtTitleChange.last(), off);
            // The nested layout in pixels: the twips constants taken as pixels.
            const QRect outer = m_x.outerRect(wid(w));
            // An outer size of 500 x 620 gives 370 x 520 when hidden and 370 x 215 when shown. The
            // final layout in twips is recorded too, so this size need just be among the entries.
            const QSize inPixels(outer.width() - 130, outer.height() - (off ? 100 : 405));
            QVERIFY2(backgroundSizes.contains(inPixels), "a layout in pixels ran during the toggle");
            CHECKED(checkLayout(w, off));
        }
    }

    void outerRectangleSurvivesRoundTrips_data() {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<int>("roundTrips");
        const QRect start(0, 0, ChartWindow::kOuterWidth, ChartWindow::kOuterHeight);
        // Later round trips start with the saved keys already in the file, unlike the first one.
        QTest::newRow("as started, 1 round trip") << start << 1;
        QTest::newRow("as started, 5 round trips") << start << 5;
        QTest::newRow("moved and resized, 1 round trip") << QRect(333, 211, 561, 703) << 1;
        QTest::newRow("moved and resized, 5 round trips") << QRect(333, 211, 561, 703) << 5;
    }

    void outerRectangleSurvivesRoundTrips() {
        QFETCH(QRect, outer);
        QFETCH(int, roundTrips);
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        CHECKED(place(w, outer));
        const QRect titledClient = m_x.clientRect(wid(w));
        for (int i = 0; i < roundTrips; ++i) {
            toggle(w);
            QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
            QVERIFY(!titleBarShown(w));
            toggle(w);
            QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
            QVERIFY(titleBarShown(w));
        }
        // The server and Qt must agree at the end, so that Qt is not left with an outdated
        // position.
        QCOMPARE(m_x.clientRect(wid(w)), titledClient);
        QCOMPARE(w.geometry(), titledClient);
        CHECKED(checkLayout(w, false));
    }

    void negativePositionsKeepTheirSign_data() {
        QTest::addColumn<QPoint>("outerCorner");
        QTest::newRow("left of the origin") << QPoint(-40, 60);
        QTest::newRow("above the origin") << QPoint(70, -30);
        QTest::newRow("left of and above the origin") << QPoint(-40, -30);
    }

    void negativePositionsKeepTheirSign() {
        QFETCH(QPoint, outerCorner);
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        const QRect outer(outerCorner, QSize(ChartWindow::kOuterWidth, ChartWindow::kOuterHeight));
        CHECKED(place(w, outer));
        toggle(w);
        const QRect bare = m_x.clientRect(wid(w));
        // The border puts the client corner to the right of and below the outer corner, so this
        // makes sure that a negative number is still there to be saved.
        QVERIFY(bare.left() < 0 || bare.top() < 0);
        toggle(w);
        const QByteArray ini = app.readFile(app.path(QStringLiteral("farovane.ini")));
        QCOMPARE(iniValue(ini, QStringLiteral("locationx")), QString::number(bare.left()));
        QCOMPARE(iniValue(ini, QStringLiteral("locationy")), QString::number(bare.top()));
        QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
    }

    // No settings file can be written: what comes back is empty or no whole number, and the
    // sizes just measured are used.
    void unwritableFolderFallsBackToMeasuredValues_data() {
        QTest::addColumn<QByteArray>("settingsFile"); // empty: none
        QTest::newRow("no settings file") << QByteArray();
        // None of these is a decimal whole number: they are letters, empty values, a fraction and
        // a hexadecimal form.
        QTest::newRow("values that are no whole numbers") << QByteArray(
            "[SETTINGS]\nnotitleheight=abc\nnotitlewidth=\ntitleheight=512.5\ntitlewidth=0x1f0\n"
            "locationx=\nlocationy=ten\n");
    }

    void unwritableFolderFallsBackToMeasuredValues() {
        QFETCH(QByteArray, settingsFile);
        TestApp app;
        const QString ini = app.path(QStringLiteral("farovane.ini"));
        if (!settingsFile.isEmpty())
            app.writeFile(ini, settingsFile);
        auto writer = std::make_unique<ScriptedFileWriter>();
        // The reference stays valid when the unique_ptr is moved into the services, because the
        // writer object itself does not move. The exchange is done before the window is built on
        // these services.
        ScriptedFileWriter& failing = *writer;
        failing.fail = true;
        app.services().profile = std::make_unique<platform::Profile>(failing);
        app.services().fileWriter = std::move(writer);
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        const QRect outer(200, 150, 480, 600);
        CHECKED(place(w, outer));
        const QRect titledClient = m_x.clientRect(wid(w));
        for (int i = 0; i < 2; ++i) {
            toggle(w);
            QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
            QVERIFY(!titleBarShown(w));
            CHECKED(checkLayout(w, true));
            toggle(w);
            QTRY_COMPARE(m_x.outerRect(wid(w)), outer);
            QVERIFY(titleBarShown(w));
            CHECKED(checkLayout(w, false));
        }
        QCOMPARE(m_x.clientRect(wid(w)), titledClient);
        // Shows that saving was tried, so the unchanged file below comes from failed writes and
        // not from toggles that skipped them.
        QVERIFY(failing.calls > 0);
        QCOMPARE(app.readFile(ini), settingsFile);
    }

    // The values applied are those read back: a settings file that cannot be written gives
    // its older values, and the window takes them.
    void unwritableFolderAppliesOlderValues() {
        TestApp app;
        const QString ini = app.path(QStringLiteral("farovane.ini"));
        // The six numbers differ from one another, so the checks can tell which key a value came
        // from.
        app.writeFile(ini,
                      "[SETTINGS]\nnotitleheight=500\nnotitlewidth=400\ntitleheight=450\ntitlewidth=420\n"
                      "locationx=-20\nlocationy=150\n");
        auto writer = std::make_unique<ScriptedFileWriter>();
        writer->fail = true;
        // The Profile is made before the move, because writer is null afterwards.
        app.services().profile = std::make_unique<platform::Profile>(*writer);
        app.services().fileWriter = std::move(writer);
        Module1 state;
        ChartWindow w(app.services(), state);
        CHECKED(load(w));
        toggle(w);
        QTRY_COMPARE(m_x.clientRect(wid(w)).size(), QSize(400, 500));
        QCOMPARE(w.size(), QSize(400, 500));
        // The saved location is not used when hiding: the outer corner stays at 0, 0 although the
        // file says -20, 150.
        QCOMPARE(m_x.outerRect(wid(w)).topLeft(), QPoint(0, 0));
        CHECKED(checkLayout(w, true));
        // Taken while the title bar is hidden, since this is the border the saved client corner is
        // counted with. A border of 4 would put the outer corner of the titled window at -24, 146.
        const QMargins border = m_x.frameExtents(wid(w));
        toggle(w);
        QTRY_COMPARE(m_x.clientRect(wid(w)).size(), QSize(420, 450));
        // The outer corner goes where the client corner stood, counted with the border.
        QTRY_COMPARE(m_x.outerRect(wid(w)).topLeft(), QPoint(-20 - border.left(), 150 - border.top()));
        CHECKED(checkLayout(w, false));
    }
};

QTEST_MAIN(TestTitleBar)
#include "test_title_bar.moc"
