// A user's whole session with the real program on the X server, driven from outside with the
// mouse and the keyboard: what the user sees on the screen and what the program leaves on disk.
// The steps run in order on one running program; each step starts where the one before ended.
#include "compositor.h"
#include "fixture_files.h"
#include "pixels.h"
#include "program_run.h"
#include "user.h"
#include "window_places.h"
#include "x11_probe.h"

#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

const QColor kCyan(0, 255, 255);
const QColor kTeal(0, 192, 192);
const QColor kViewerBackground(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
constexpr QSize kChartSize(200, 200); // smaller than the viewer: shown centred on its background

const QByteArray kSettings = "[SETTINGS]\r\n; kept by the pilot\r\ntranslucent=1\r\ntranslucentvalue=180\r\n";

} // namespace

class TestSession : public QObject {
    Q_OBJECT

    Desktop m_desktop;
    std::unique_ptr<ProgramRun> m_run;
    std::unique_ptr<User> m_user;
    QImage m_defaultChart;
    QByteArray m_savedView;

    ProgramRun& run() { return *m_run; }
    User& user() { return *m_user; }
    Desktop::Window chart() const { return m_run->chartWindow(); }
    QString chartPath(const char* name) const { return m_run->scratch(QLatin1String(name)); }
    QPoint viewerCentre() { return QRect(QPoint(0, 0), user().viewerRect().size()).center(); }

    QImage caption(int slot) { return m_desktop.grab(chart(), places::chart::caption(slot)); }

    bool viewerShows(const QImage& picture) { return user().viewerShows(picture); }

    bool centreIs(QColor colour) { return user().viewerPixel(viewerCentre()).rgb() == colour.rgb(); }
    // The colour `dx` pixels left of the viewer's centre: tells how wide the centred chart is drawn.
    QColor leftOfCentre(int dx) { return user().viewerPixel(viewerCentre() - QPoint(dx, 0)); }

    QString settingsValue(const char* key) {
        const QList<QByteArray> lines = ProgramRun::readFile(run().settingsFile()).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (line.startsWith(QByteArray(key) + '='))
                return QString::fromLatin1(line.mid(qstrlen(key) + 1));
        }
        return QString();
    }

    void selectTabShowing(int slot, QColor colour) {
        QVERIFY2(user().clickTab(slot), qPrintable(user().problem()));
        QTRY_VERIFY2_WITH_TIMEOUT(centreIs(colour),
                                  qPrintable(pixels::describe(user().viewerPixel(viewerCentre()))),
                                  ProgramRun::scaled(5000));
        QVERIFY(pixels::hasColour(caption(slot), kCyan));
    }

  private slots:
    void initTestCase() {
        QVERIFY2(m_desktop.connected(), "no X display");
        m_run = std::make_unique<ProgramRun>();
        QVERIFY(run().ready());
        m_user = std::make_unique<User>(m_desktop, *m_run);
        m_defaultChart = QImage(run().appFile(QStringLiteral("Charts/kneeboard.bmp")));
        QVERIFY(!m_defaultChart.isNull());

        ProgramRun::writeFile(chartPath("red.bmp"), fixtures::solidPicture(kChartSize, kRed, "BMP"));
        ProgramRun::writeFile(chartPath("green.bmp"), fixtures::solidPicture(kChartSize, kGreen, "BMP"));
        ProgramRun::writeFile(chartPath("yellow.bmp"), fixtures::solidPicture(kChartSize, kYellow, "BMP"));
        ProgramRun::writeFile(chartPath("blue.pdf"), fixtures::solidPdf(kBlue));
        // The tabs come from the startup view: a picture, a PDF and two empty slots.
        ProgramRun::writeFile(chartPath("start.fkv"),
                              fixtures::viewFile({"RED", "BLUE", "EMPTY", "APP2"},
                                                 {chartPath("red.bmp"), chartPath("blue.pdf"), "", ""}));
        ProgramRun::writeFile(
            chartPath("other.fkv"),
            fixtures::viewFile({"ONE", "YEL", "THREE", "FOUR"}, {"", chartPath("yellow.bmp"), "", ""}));
        ProgramRun::writeFile(run().settingsFile(), kSettings);
        run().setUserValue(QStringLiteral("Options"), QStringLiteral("Startup View"), chartPath("start.fkv"));
    }

    // A step that failed half-way leaves no dialog over the chart window for the next one.
    void cleanup() {
        if (QTest::currentTestFailed() && m_run && m_run->running())
            user().closeOtherWindows();
    }

    void cleanupTestCase() {
        m_user.reset();
        m_run.reset(); // ends a program still running
    }

    void startsAtTheOriginWithTheTipOfTheDay() {
        QVERIFY(run().start());
        QVERIFY2(run().waitForChartWindow(m_desktop, 15000), run().output().constData());
        QTRY_COMPARE_WITH_TIMEOUT(x11_probe::outerGeometry(chart()), QRect(0, 0, 494, 609),
                                  ProgramRun::scaled(5000));
        QCOMPARE(m_desktop.outerRect(chart()), QRect(0, 0, 494, 609));
        const Desktop::Window tip = user().waitForWindow(QStringLiteral("Tip of the Day"));
        QVERIFY2(tip, qPrintable(user().problem()));
        QTRY_COMPARE(m_desktop.outerRect(tip), QRect(0, 0, 361, 250));
        // Opening with tips on stores "1".
        QTRY_COMPARE(run().userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                     QStringLiteral("1"));
        // The chart window shows the default chart below the tip dialog.
        QVERIFY(m_desktop.pixel(chart(), QPoint(300, 400)).rgb() ==
                m_defaultChart.pixelColor(QPoint(300, 400) - user().viewerRect().topLeft()).rgb());
    }

    void tipDialogNextTipUncheckAndEscape() {
        const Desktop::Window tip = user().waitForWindow(QStringLiteral("Tip of the Day"));
        QVERIFY2(tip, qPrintable(user().problem()));
        m_desktop.click(tip, places::centre(places::tip::nextTip()));
        QVERIFY(user().programUp());
        // Unchecking "Show Tips at Startup" stores "0" at once.
        const QRect box = places::tip::showAtStartup();
        m_desktop.click(tip, QPoint(box.left() + 7, box.center().y()));
        QTRY_COMPARE(run().userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                     QStringLiteral("0"));
        QVERIFY2(user().focus(tip, places::tip::tipText().center()), qPrintable(user().problem()));
        m_desktop.key(QStringLiteral("Escape"));
        QVERIFY2(user().waitUntilGone(tip), qPrintable(user().problem()));
        QVERIFY(user().programUp());
    }

    void eachTabShowsItsChart() {
        // Nothing is marked before the first click.
        for (int slot = 1; slot <= 4; ++slot) {
            QVERIFY(pixels::hasColour(caption(slot), kTeal));
            QVERIFY(!pixels::hasColour(caption(slot), kCyan));
        }
        selectTabShowing(1, kRed);
        QCOMPARE(user().viewerPixel(QPoint(5, 5)).rgb(), kViewerBackground.rgb());
        for (int slot : {2, 3, 4})
            QVERIFY(!pixels::hasColour(caption(slot), kCyan));

        selectTabShowing(2, kBlue); // the PDF viewer renders on its own thread: waited for
        user().zoomEnabled = false;
        QVERIFY(!pixels::hasColour(caption(1), kCyan));

        QVERIFY(user().clickTab(3)); // an empty slot: the default chart
        user().zoomEnabled = true;
        QTRY_VERIFY_WITH_TIMEOUT(viewerShows(m_defaultChart), ProgramRun::scaled(5000));
        QVERIFY(pixels::hasColour(caption(3), kCyan));
        QVERIFY(!pixels::hasColour(caption(2), kCyan));
    }

    void zoomInAndOutWithClicksOnThePicture() {
        selectTabShowing(1, kRed);
        // 100 %: the chart spans 100 pixels either side of the centre.
        QCOMPARE(leftOfCentre(110).rgb(), kViewerBackground.rgb());
        QCOMPARE(leftOfCentre(90).rgb(), kRed.rgb());

        QVERIFY2(user().choose(User::Entry::ZoomIn), qPrintable(user().problem()));
        user().clickViewer(viewerCentre()); // 120 %
        QTRY_COMPARE(leftOfCentre(110).rgb(), kRed.rgb());

        QVERIFY2(user().choose(User::Entry::ZoomOut), qPrintable(user().problem()));
        user().clickViewer(viewerCentre()); // 100 %
        QTRY_COMPARE(leftOfCentre(110).rgb(), kViewerBackground.rgb());
        QCOMPARE(leftOfCentre(90).rgb(), kRed.rgb());
        user().clickViewer(viewerCentre()); // 80 %
        QTRY_COMPARE(leftOfCentre(90).rgb(), kViewerBackground.rgb());
        QCOMPARE(leftOfCentre(70).rgb(), kRed.rgb());

        QVERIFY2(user().choose(User::Entry::ZoomReset), qPrintable(user().problem()));
        QTRY_COMPARE(leftOfCentre(90).rgb(), kRed.rgb());
        QCOMPARE(leftOfCentre(110).rgb(), kViewerBackground.rgb());
        // Out of every mode, a click on the picture zooms no more.
        user().clickViewer(viewerCentre());
        QTest::qWait(200);
        QCOMPARE(leftOfCentre(110).rgb(), kViewerBackground.rgb());
        QCOMPARE(leftOfCentre(90).rgb(), kRed.rgb());
    }

    void settingsPickAChartThroughTheFileDialogAndSaveTheView() {
        QVERIFY2(user().choose(User::Entry::Settings), qPrintable(user().problem()));
        const Desktop::Window settings = user().waitForWindow(QStringLiteral("Settings"));
        QVERIFY2(settings, qPrintable(user().problem()));
        QTRY_COMPARE(m_desktop.outerRect(settings), QRect(0, 0, 577, 313));

        m_desktop.click(settings, places::centre(places::settings::browse(1)));
        QVERIFY2(user().answerFileDialog(QStringLiteral("Open"), chartPath("green.bmp")),
                 qPrintable(user().problem()));

        m_desktop.click(settings, places::centre(places::settings::saveViews()));
        QVERIFY2(user().answerFileDialog(QStringLiteral("Save As"), chartPath("saved.fkv")),
                 qPrintable(user().problem()));
        // The view as the dialog's boxes stand: the slots it opened with, the path just picked.
        QTRY_VERIFY(QFile::exists(chartPath("saved.fkv")));
        m_savedView = ProgramRun::readFile(chartPath("saved.fkv"));
        QCOMPARE(m_savedView, fixtures::viewFile({"RED", "BLUE", "EMPTY", "APP2"},
                                                 {chartPath("green.bmp"), chartPath("blue.pdf"), "", ""}));

        m_desktop.click(settings, places::centre(places::settings::ok()));
        QVERIFY2(user().waitUntilGone(settings), qPrintable(user().problem()));
        // OK stores the translucency options it opened with; the pilot's own line stays.
        QCOMPARE(ProgramRun::readFile(run().settingsFile()), kSettings);
        QCOMPARE(run().userValue(QStringLiteral("Options"), QStringLiteral("Startup View")),
                 chartPath("start.fkv"));
        // OK puts the default chart on view, the tab stays marked.
        QTRY_VERIFY_WITH_TIMEOUT(viewerShows(m_defaultChart), ProgramRun::scaled(5000));
        QVERIFY(pixels::hasColour(caption(1), kCyan));

        selectTabShowing(1, kGreen);
        // The slots the user left alone keep their charts.
        selectTabShowing(2, kBlue);
        user().zoomEnabled = false;
    }

    void loadViewsInTheSettingsAndFromTheMenu() {
        QVERIFY2(user().choose(User::Entry::Settings), qPrintable(user().problem()));
        const Desktop::Window settings = user().waitForWindow(QStringLiteral("Settings"));
        QVERIFY2(settings, qPrintable(user().problem()));
        m_desktop.click(settings, places::centre(places::settings::loadViews()));
        QVERIFY2(user().answerFileDialog(QStringLiteral("Open"), chartPath("other.fkv")),
                 qPrintable(user().problem()));
        m_desktop.click(settings, places::centre(places::settings::ok()));
        QVERIFY2(user().waitUntilGone(settings), qPrintable(user().problem()));
        selectTabShowing(2, kYellow);
        user().zoomEnabled = true;

        QVERIFY2(user().choose(User::Entry::LoadView), qPrintable(user().problem()));
        QVERIFY2(user().answerFileDialog(QStringLiteral("Open"), chartPath("saved.fkv")),
                 qPrintable(user().problem()));
        selectTabShowing(1, kGreen);
        selectTabShowing(2, kBlue);
        user().zoomEnabled = false;
        QVERIFY(user().clickTab(3));
        user().zoomEnabled = true;
        QTRY_VERIFY_WITH_TIMEOUT(viewerShows(m_defaultChart), ProgramRun::scaled(5000));
        // Loading reads the view files and writes none.
        QCOMPARE(ProgramRun::readFile(chartPath("saved.fkv")), m_savedView);
        QCOMPARE(ProgramRun::readFile(chartPath("other.fkv")),
                 fixtures::viewFile({"ONE", "YEL", "THREE", "FOUR"}, {"", chartPath("yellow.bmp"), "", ""}));
    }

    void titleBarOffAndOnAgain() {
        // The window keeps its outer rectangle both ways: the title bar's height goes to the
        // client area and comes back from it.
        const QRect outer = m_desktop.outerRect(chart());
        const QRect titledClient = m_desktop.clientRect(chart());
        const int titledTop = m_desktop.frameExtents(chart()).top();
        QVERIFY2(user().choose(User::Entry::ToggleTitleBar), qPrintable(user().problem()));
        QTRY_VERIFY(m_desktop.frameExtents(chart()).top() < titledTop); // no title bar above the client
        QTRY_COMPARE(m_desktop.outerRect(chart()), outer);
        const QRect untitledClient = m_desktop.clientRect(chart());
        QVERIFY(untitledClient.height() > titledClient.height());
        QCOMPARE(settingsValue("notitlewidth"), QString::number(untitledClient.width()));
        QCOMPARE(settingsValue("notitleheight"), QString::number(untitledClient.height()));
        // The chart stays on view in the title-off layout.
        QTRY_VERIFY_WITH_TIMEOUT(viewerShows(m_defaultChart), ProgramRun::scaled(5000));
        QVERIFY(user().programUp());

        QVERIFY2(user().choose(User::Entry::ToggleTitleBar), qPrintable(user().problem()));
        QTRY_COMPARE(m_desktop.frameExtents(chart()).top(), titledTop);
        QCOMPARE(m_desktop.name(chart()), QStringLiteral("Farovane 2"));
        QTRY_COMPARE(m_desktop.clientRect(chart()), titledClient);
        QTRY_COMPARE(m_desktop.outerRect(chart()), outer);
        QCOMPARE(settingsValue("titlewidth"), QString::number(titledClient.width()));
        QCOMPARE(settingsValue("titleheight"), QString::number(titledClient.height()));
        QCOMPARE(settingsValue("locationx"), QString::number(untitledClient.x()));
        QCOMPARE(settingsValue("locationy"), QString::number(untitledClient.y()));
        // The pilot's line and the options are as they were.
        const QByteArray ini = ProgramRun::readFile(run().settingsFile());
        QVERIFY(ini.contains("\r\n; kept by the pilot\r\n"));
        QCOMPARE(settingsValue("translucent"), QStringLiteral("1"));
        QCOMPARE(settingsValue("translucentvalue"), QStringLiteral("180"));
        QTRY_VERIFY_WITH_TIMEOUT(viewerShows(m_defaultChart), ProgramRun::scaled(5000));
    }

    void translucentWithACompositor() {
        Compositor compositor(m_desktop);
        QVERIFY2(compositor.running(), "xcompmgr did not start");
        selectTabShowing(1, kGreen);

        QVERIFY2(user().choose(User::Entry::MakeTranslucent), qPrintable(user().problem()));
        // The level read from the settings file, 180 of 255, on the window.
        QTRY_VERIFY(m_desktop.cardinal(chart(), "_NET_WM_WINDOW_OPACITY") >= 0);
        const qint64 opacity = m_desktop.cardinal(chart(), "_NET_WM_WINDOW_OPACITY");
        QVERIFY2(std::abs(opacity - qint64(180.0 / 255.0 * 0xFFFFFFFFu)) < 0x01000000,
                 qPrintable(QString::number(opacity, 16)));
        // What lies behind shows through the chart.
        QTRY_VERIFY2(!pixels::near(user().viewerPixel(viewerCentre()), kGreen, 20),
                     qPrintable(pixels::describe(user().viewerPixel(viewerCentre()))));

        QVERIFY2(user().choose(User::Entry::MakeTranslucent), qPrintable(user().problem()));
        QTRY_VERIFY(centreIs(kGreen));
        const qint64 after = m_desktop.cardinal(chart(), "_NET_WM_WINDOW_OPACITY");
        QVERIFY2(after == -1 || after == 0xFFFFFFFF, qPrintable(QString::number(after, 16)));
    }

    void aboutBox() {
        QVERIFY2(user().choose(User::Entry::About), qPrintable(user().problem()));
        const Desktop::Window about = user().waitForWindow(QStringLiteral("About Farovane2"));
        QVERIFY2(about, qPrintable(user().problem()));
        QTRY_COMPARE(m_desktop.outerRect(about), QRect(0, 0, 395, 267));
        m_desktop.click(about, places::centre(places::about::ok()));
        QVERIFY2(user().waitUntilGone(about), qPrintable(user().problem()));
        QVERIFY(user().programUp());
    }

    void tipsOnStartupFromTheMenu() {
        // The tip dialog's box cleared the entry's check mark; choosing it sets it and stores "1".
        QVERIFY2(user().choose(User::Entry::TipsOnStartup), qPrintable(user().problem()));
        QTRY_COMPARE(run().userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                     QStringLiteral("1"));
    }

    void exitFromTheMenu() {
        const QByteArray ini = ProgramRun::readFile(run().settingsFile());
        const QByteArray user = ProgramRun::readFile(run().userFile());
        QVERIFY2(m_user->exitFromMenu(), qPrintable(m_user->problem()));
        QCOMPARE(run().exitStatus(), QProcess::NormalExit);
        QVERIFY2(run().exitCode() == 0, run().output().constData());
        // Exit writes nothing; the user's view files are as they were.
        QCOMPARE(ProgramRun::readFile(run().settingsFile()), ini);
        QCOMPARE(ProgramRun::readFile(run().userFile()), user);
        QCOMPARE(ProgramRun::readFile(chartPath("saved.fkv")), m_savedView);
        QCOMPARE(ProgramRun::readFile(chartPath("start.fkv")),
                 fixtures::viewFile({"RED", "BLUE", "EMPTY", "APP2"},
                                    {chartPath("red.bmp"), chartPath("blue.pdf"), "", ""}));
    }

    void theNextStartBeginsAfresh() {
        QVERIFY(run().start());
        QVERIFY2(run().waitForChartWindow(m_desktop, 15000), run().output().constData());
        // At the origin with its title bar, whatever sizes the settings file holds.
        QTRY_COMPARE_WITH_TIMEOUT(m_desktop.outerRect(chart()), QRect(0, 0, 494, 609),
                                  ProgramRun::scaled(5000));
        const Desktop::Window tip = user().waitForWindow(QStringLiteral("Tip of the Day"));
        QVERIFY2(tip, qPrintable(user().problem()));
        m_desktop.click(tip, places::centre(places::tip::ok()));
        QVERIFY2(user().waitUntilGone(tip), qPrintable(user().problem()));
        selectTabShowing(1, kRed); // the startup view again
        // Ends with the window's own exit button.
        m_desktop.click(chart(),
                        places::centre(places::chart::exitButton(m_desktop.outerRect(chart()).size())));
        QVERIFY(run().waitForExit(10000));
        QCOMPARE(run().exitStatus(), QProcess::NormalExit);
        QVERIFY2(run().exitCode() == 0, run().output().constData());
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
