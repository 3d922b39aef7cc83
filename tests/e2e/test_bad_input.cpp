// Every bad input a user can bring, fed to the real program on the X server: chart files,
// settings files, tips files, view files, files and folders that cannot be written, a full
// disk. In every case the program stays up and usable, shows a clear message or its
// documented fallback, ends normally from its menu, and every file the user keeps is as it was.
#include "compositor.h"
#include "fixture_files.h"
#include "pixels.h"
#include "program_run.h"
#include "read_only_guard.h"
#include "small_disk.h"
#include "user.h"
#include "window_places.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/resource.h>
#include <vector>

namespace {

const QColor kCyan(0, 255, 255);
const QColor kPdfMessageBackground(80, 80, 80);
const QColor kMagenta(255, 0, 255);
const QColor kOrange(255, 128, 0);

// What the viewer shows after the bad chart's tab was clicked.
enum class Shows {
    DefaultChart, // the picture viewer keeps the chart it had: the failure path
    PdfMessage,   // the PDF viewer's message instead of a document
    Colour,       // the chart's own colour in the middle of the viewer
};

enum class Protect {
    None,
    SettingsFile,            // read-only for everyone, a privileged user included
    SettingsFilePermissions, // write permission taken away, the program run as an ordinary user
    AppFolder,
};
enum class Disk { Normal, Full, FileSizeLimit };

struct BadInput {
    QString tag;
    std::function<void(ProgramRun&)> prepare;
    // A chart: tab 1 of the startup view, clicked.
    std::optional<Shows> chart;
    QColor colour = Qt::transparent;
    // The tip of the day comes up (tips at startup on) and is used.
    bool tipDialog = false;
    // The tab strip is the one of a plain start: captions "SID", "STAR", "APP1", "APP2".
    bool startsAsUsual = false;
    // Whether the command menu offers "Make Translucent", by the menu's height.
    std::optional<bool> translucentOffered;
    // Settings opened and cancelled, Make Translucent chosen twice with a compositor running:
    // the level the window takes (0..255) from what the settings file holds.
    bool settingsCancelAndTranslucency = false;
    int translucencyLevel = -1;
    // Settings with Reset to Default and OK, then the title bar off and on: writes the user
    // asked for, which cannot be done here.
    bool settingsOkAndTitleBar = false;
    // "Load View" in the menu picks the startup view file: a message box says it is no view.
    bool loadViewMessage = false;
    // SAVE VIEWS over the user's view file "views/mine.fkv" cannot write it: a message box.
    bool saveViewMessage = false;
    Protect protect = Protect::None;
    Disk disk = Disk::Normal;
};

void useStartupView(ProgramRun& run, const QString& tab1Path) {
    const QString view = run.scratch(QStringLiteral("start.fkv"));
    ProgramRun::writeFile(view, fixtures::viewFile({"BAD", "STAR", "APP1", "APP2"}, {tab1Path, "", "", ""}));
    run.setUserValue(QStringLiteral("Options"), QStringLiteral("Startup View"), view);
}

// A chart row: `name` in the user's folder, written by `make` (nothing: missing), on tab 1.
BadInput chartCase(const QString& tag, const QString& name, std::function<void(const QString&)> make,
                   Shows shows, QColor colour = Qt::transparent) {
    BadInput row;
    row.tag = tag;
    row.chart = shows;
    row.colour = colour;
    row.prepare = [name, make](ProgramRun& run) {
        const QString path = run.scratch(name);
        if (make)
            make(path);
        useStartupView(run, path);
    };
    return row;
}

std::function<void(const QString&)> bytes(QByteArray content) {
    return [content](const QString& path) { ProgramRun::writeFile(path, content); };
}

std::function<void(const QString&)> folder() {
    return [](const QString& path) { QDir().mkpath(path); };
}

BadInput settingsCase(const QString& tag, QByteArray content, bool offered, int level = -1) {
    BadInput row;
    row.tag = tag;
    row.prepare = [content](ProgramRun& run) { ProgramRun::writeFile(run.settingsFile(), content); };
    row.startsAsUsual = true;
    row.translucentOffered = offered;
    row.settingsCancelAndTranslucency = true;
    row.translucencyLevel = level;
    return row;
}

BadInput tipsCase(const QString& tag, std::function<QByteArray()> content) {
    BadInput row;
    row.tag = tag;
    row.prepare = [content](ProgramRun& run) {
        ProgramRun::writeFile(run.appFile(QStringLiteral("tips")), content());
        run.setUserValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                         QStringLiteral("1"));
    };
    row.tipDialog = true;
    row.startsAsUsual = true;
    return row;
}

BadInput viewCase(const QString& tag, std::function<QByteArray()> content) {
    BadInput row;
    row.tag = tag;
    row.prepare = [content](ProgramRun& run) {
        const QString view = run.scratch(QStringLiteral("start.fkv"));
        ProgramRun::writeFile(view, content());
        run.setUserValue(QStringLiteral("Options"), QStringLiteral("Startup View"), view);
    };
    row.startsAsUsual = true;
    row.loadViewMessage = true;
    return row;
}

// The settings file and a view of the user's on a disk that cannot take them.
BadInput unwritableCase(const QString& tag, Protect protect, Disk disk, bool withSettingsFile) {
    BadInput row;
    row.tag = tag;
    row.protect = protect;
    row.disk = disk;
    row.prepare = [withSettingsFile](ProgramRun& run) {
        if (withSettingsFile)
            ProgramRun::writeFile(run.settingsFile(),
                                  "[SETTINGS]\r\n; the pilot's note\r\ntranslucent=1\r\n"
                                  "translucentvalue=180\r\nnotitlewidth=99999999999999999999\r\n"
                                  "notitleheight=-99999999999999999999\r\ntitlewidth=x\r\n");
        // OK stores the startup view as it stands: no change, so the per-user file stays.
        run.setUserValue(QStringLiteral("Options"), QStringLiteral("Startup View"), QString());
    };
    row.startsAsUsual = true;
    row.settingsOkAndTitleBar = true;
    row.saveViewMessage = disk != Disk::Normal;
    return row;
}

std::vector<BadInput> badInputs() {
    const QByteArray magentaJpeg = fixtures::solidPicture(QSize(300, 400), kMagenta, "JPG");
    const QByteArray pdf = fixtures::solidPdf(QColor(0, 0, 255));
    std::vector<BadInput> rows{
        // Picture charts: the failure path keeps the chart on view (the default chart).
        chartCase("chart missing", "missing.jpg", nullptr, Shows::DefaultChart),
        chartCase("chart is a folder", "charts", folder(), Shows::DefaultChart),
        chartCase("chart of zero bytes", "empty.jpg", bytes({}), Shows::DefaultChart),
        chartCase("text named .jpg", "notes.jpg", bytes("These are my notes, not a picture.\r\n"),
                  Shows::DefaultChart),
        chartCase("truncated JPEG shows its decoded part", "truncated.jpg",
                  bytes(fixtures::truncatedJpeg(magentaJpeg, 0.5)), Shows::Colour, kMagenta),
        chartCase("GIF named .jpg: the content decides", "gif-named.jpg",
                  bytes(fixtures::solidPicture(QSize(300, 400), kOrange, "GIF")), Shows::Colour, kOrange),
        chartCase("picture over the decode limit", "huge.bmp", bytes(fixtures::bmpHeaderOnly(20000, 20000)),
                  Shows::DefaultChart),
        chartCase("PDF named .Pdf is a picture", "chart.Pdf", bytes(pdf), Shows::DefaultChart),
        // PDF charts: the PDF viewer says what is wrong.
        chartCase("PDF missing", "missing.pdf", nullptr, Shows::PdfMessage),
        chartCase("PDF of zero bytes", "empty.pdf", bytes({}), Shows::PdfMessage),
        chartCase("folder named .pdf", "charts.pdf", folder(), Shows::PdfMessage),
        chartCase("damaged PDF", "damaged.pdf", bytes(fixtures::damagedPdf()), Shows::PdfMessage),
        chartCase("truncated PDF", "truncated.pdf", bytes(pdf.left(pdf.size() / 3)), Shows::PdfMessage),
        chartCase("JPEG named .pdf", "photo.pdf", bytes(magentaJpeg), Shows::PdfMessage),
        chartCase("password-protected PDF", "locked.pdf", bytes(fixtures::passwordProtectedPdf(pdf)),
                  Shows::PdfMessage),

        // Settings files: read as far as they make sense, never written unasked.
        settingsCase("settings of garbage",
                     "this is no settings file\n[[[\n===\n=0\n[SETTINGS\ntranslucent\n", true, 200),
        settingsCase("settings: garbage around a good line",
                     "\x01\x02 garbage\r\n[SETTINGS]\r\n@@@\r\ntranslucent=0\r\n]]]\r\n", false),
        settingsCase("settings: huge values",
                     "[SETTINGS]\r\ntranslucent=99999999999999999999999999\r\n"
                     "translucentvalue=-99999999999999999999999999\r\nlocationx=99999999999999999999\r\n",
                     true, 0),
        settingsCase("settings: a value of 2 MB",
                     "[SETTINGS]\r\ntranslucent=1\r\ntranslucentvalue=" + QByteArray(2 << 20, '7') + "\r\n",
                     true, 255),
        settingsCase("settings of binary bytes", fixtures::binaryBytes(8192), true, 200),
        settingsCase("settings with CR-only line ends", "[SETTINGS]\rtranslucent=0\rtranslucentvalue=180\r",
                     false),
        settingsCase("settings with a UTF-8 byte-order mark", "\xEF\xBB\xBF[SETTINGS]\r\ntranslucent=0\r\n",
                     false),
        unwritableCase("read-only settings file", Protect::SettingsFile, Disk::Normal, true),
        unwritableCase("read-only settings file, by its permissions", Protect::SettingsFilePermissions,
                       Disk::Normal, true),
        unwritableCase("read-only application folder", Protect::AppFolder, Disk::Normal, false),
        unwritableCase("full disk", Protect::None, Disk::Full, true),
        unwritableCase("file size limit: writes fail mid-file", Protect::None, Disk::FileSizeLimit, true),

        // Tips files: the dialog shows what it has.
        tipsCase("tips of binary bytes", [] { return fixtures::binaryBytes(65536); }),
        tipsCase("tips of 50 MB",
                 [] {
                     QByteArray tips;
                     tips.reserve(50 << 20);
                     for (int i = 0; tips.size() < (50 << 20); ++i)
                         tips += "Tip " + QByteArray::number(i) +
                                 ": keep the chart of the next leg on tab 2.\r\n";
                     return tips;
                 }),

        // View files: the startup view is passed over, Load View says it is none.
        viewCase("view of garbage", [] { return fixtures::binaryBytes(4096); }),
        viewCase(
            "view of 10 MB",
            [] {
                return fixtures::viewFile({"A", "B", "C", "D"}, {"", "", "", ""}) + QByteArray(10 << 20, 'x');
            }),
    };
    BadInput registry;
    registry.tag = "registry of garbage";
    rows.push_back(registry);
    return rows;
}

QString describeDifferences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            out << QStringLiteral("lost: ") + it.key();
        else if (after.value(it.key()) != it.value())
            out << QStringLiteral("changed: ") + it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()))
            out << QStringLiteral("new: ") + it.key();
    return out.join(QLatin1Char('\n'));
}

// RLIMIT_FSIZE in the child: any write past 16 bytes of a file fails (EFBIG), in the middle of it.
void limitFileSize() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
        16, 16
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

Q_DECLARE_METATYPE(BadInput)

class TestBadInput : public QObject {
    Q_OBJECT

    Desktop m_desktop;
    int m_menuHeightWithTranslucent = 0;
    int m_menuHeightWithoutTranslucent = 0;
    QImage m_usualTabStrip;
    QImage m_defaultChart;

    static QRect tabStrip() { return places::chart::caption(1).united(places::chart::caption(4)); }

    // A plain start: what the menu and the tab strip look like when nothing is wrong.
    void measurePlainStart(const QByteArray& settings, int* menuHeight, bool keepTabStrip) {
        ProgramRun run;
        QVERIFY(run.ready());
        if (!settings.isEmpty())
            ProgramRun::writeFile(run.settingsFile(), settings);
        run.setUserValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                         QStringLiteral("0"));
        QVERIFY(run.start());
        QVERIFY2(run.waitForChartWindow(m_desktop, 15000), run.output().constData());
        User user(m_desktop, run);
        QVERIFY(waitForNoTipDialog(user, run));
        if (keepTabStrip)
            m_usualTabStrip = m_desktop.grab(run.chartWindow(), tabStrip());
        QVERIFY2(user.openMenu(menuHeight), qPrintable(user.problem()));
        m_desktop.key(QStringLiteral("Escape"));
        QVERIFY2(user.waitForMenuClosed(), qPrintable(user.problem()));
        QVERIFY2(user.exitFromMenu(), qPrintable(user.problem()));
    }

    bool waitForNoTipDialog(User& user, ProgramRun& run) {
        // With tips at startup off the dialog shows and closes itself while it loads.
        QDeadlineTimer deadline(ProgramRun::scaled(5000));
        int clear = 0;
        while (!deadline.hasExpired()) {
            clear = m_desktop.findWindow(run.pid(), QStringLiteral("Tip of the Day")) ? 0 : clear + 1;
            if (clear >= 3)
                return user.programUp();
            QTest::qWait(20);
        }
        return false;
    }

    bool showsPdfMessage(User& user) {
        const QRect viewer = user.viewerRect();
        const QImage shot = m_desktop.grab(user.chart(), viewer);
        // The grey panel with white text across the middle.
        return shot.pixelColor(8, 8).rgb() == kPdfMessageBackground.rgb() &&
               pixels::hasColour(shot.copy(0, viewer.height() / 2 - 40, viewer.width(), 80), Qt::white);
    }

    void checkChartOnTab1(User& user, const BadInput& input) {
        QVERIFY2(user.clickTab(1), qPrintable(user.problem()));
        QTRY_VERIFY(pixels::hasColour(m_desktop.grab(user.chart(), places::chart::caption(1)), kCyan));
        switch (*input.chart) {
        case Shows::DefaultChart:
            QTRY_VERIFY_WITH_TIMEOUT(user.viewerShows(m_defaultChart), ProgramRun::scaled(5000));
            break;
        case Shows::PdfMessage:
            user.zoomEnabled = false;
            QTRY_VERIFY_WITH_TIMEOUT(showsPdfMessage(user), ProgramRun::scaled(5000));
            break;
        case Shows::Colour: {
            // The upper part of the chart, centred in the viewer.
            const QRect viewer(QPoint(0, 0), user.viewerRect().size());
            const QPoint probe(viewer.center().x(), viewer.center().y() - 120);
            QTRY_VERIFY2_WITH_TIMEOUT(pixels::near(user.viewerPixel(probe), input.colour, 12),
                                      qPrintable(pixels::describe(user.viewerPixel(probe))),
                                      ProgramRun::scaled(5000));
            break;
        }
        }
        // Another tab still works: its empty slot shows the default chart.
        QVERIFY2(user.clickTab(2), qPrintable(user.problem()));
        user.zoomEnabled = true;
        QTRY_VERIFY_WITH_TIMEOUT(user.viewerShows(m_defaultChart), ProgramRun::scaled(5000));
    }

    void checkMenuOffersTranslucency(User& user, bool offered) {
        int height = 0;
        QVERIFY2(user.openMenu(&height), qPrintable(user.problem()));
        m_desktop.key(QStringLiteral("Escape"));
        QCOMPARE(height, offered ? m_menuHeightWithTranslucent : m_menuHeightWithoutTranslucent);
        user.translucentOffered = offered;
        QVERIFY2(user.waitForMenuClosed(), qPrintable(user.problem()));
    }

    void cancelSettingsAndMakeTranslucent(User& user, int level) {
        QVERIFY2(user.choose(User::Entry::Settings), qPrintable(user.problem()));
        const Desktop::Window settings = user.waitForWindow(QStringLiteral("Settings"));
        QVERIFY2(settings, qPrintable(user.problem()));
        m_desktop.click(settings, places::centre(places::settings::cancel()));
        QVERIFY2(user.waitUntilGone(settings), qPrintable(user.problem()));
        if (level < 0)
            return;
        Compositor compositor(m_desktop);
        QVERIFY2(compositor.running(), "xcompmgr did not start");
        QVERIFY2(user.choose(User::Entry::MakeTranslucent), qPrintable(user.problem()));
        QTRY_COMPARE(m_desktop.cardinal(user.chart(), "_NET_WM_WINDOW_OPACITY"),
                     qRound64(level / 255.0 * 0xFFFFFFFFu));
        QVERIFY2(user.programUp(), qPrintable(user.problem()));
        QVERIFY2(user.choose(User::Entry::MakeTranslucent), qPrintable(user.problem()));
        QTRY_VERIFY(m_desktop.cardinal(user.chart(), "_NET_WM_WINDOW_OPACITY") == -1 ||
                    m_desktop.cardinal(user.chart(), "_NET_WM_WINDOW_OPACITY") == 0xFFFFFFFF);
    }

    void loadViewGivesAMessage(User& user, const QString& view) {
        QVERIFY2(user.choose(User::Entry::LoadView), qPrintable(user.problem()));
        QVERIFY2(user.answerFileDialog(QStringLiteral("Open"), view), qPrintable(user.problem()));
        QVERIFY2(user.acknowledgeMessage(), qPrintable(user.problem()));
        QCOMPARE(m_desktop.grab(user.chart(), tabStrip()), m_usualTabStrip);
    }

    // SAVE VIEWS over `myView` (when given), a new level with OK, the title bar off and on:
    // writes the user asked for, none of which can be done here.
    void writeWhatCannotBeWritten(User& user, const QString& myView) {
        QVERIFY2(user.choose(User::Entry::Settings), qPrintable(user.problem()));
        const Desktop::Window settings = user.waitForWindow(QStringLiteral("Settings"));
        QVERIFY2(settings, qPrintable(user.problem()));
        if (!myView.isEmpty()) {
            m_desktop.click(settings, places::centre(places::settings::saveViews()));
            QVERIFY2(user.answerSaveDialogReplacing(myView), qPrintable(user.problem()));
            QVERIFY2(user.acknowledgeMessage(), qPrintable(user.problem()));
        }
        // A new level, so that OK has something to write.
        m_desktop.click(settings, places::centre(places::settings::resetToDefault()));
        m_desktop.click(settings, places::centre(places::settings::ok()));
        QVERIFY2(user.waitUntilGone(settings), qPrintable(user.problem()));

        const QRect outer = m_desktop.outerRect(user.chart());
        const int titledTop = m_desktop.frameExtents(user.chart()).top();
        QVERIFY2(user.choose(User::Entry::ToggleTitleBar), qPrintable(user.problem()));
        QTRY_VERIFY(m_desktop.frameExtents(user.chart()).top() < titledTop);
        QVERIFY2(user.programUp(), qPrintable(user.problem()));
        QVERIFY2(user.choose(User::Entry::ToggleTitleBar), qPrintable(user.problem()));
        QTRY_COMPARE(m_desktop.frameExtents(user.chart()).top(), titledTop);
        // What cannot be written or read back never moves or collapses the window.
        QTRY_COMPARE(m_desktop.outerRect(user.chart()), outer);
    }

  private slots:
    void initTestCase() {
        QVERIFY2(m_desktop.connected(), "no X display");
        measurePlainStart({}, &m_menuHeightWithTranslucent, true);
        measurePlainStart("[SETTINGS]\r\ntranslucent=0\r\n", &m_menuHeightWithoutTranslucent, false);
        // One entry less.
        QVERIFY(m_menuHeightWithoutTranslucent > 0);
        QVERIFY(m_menuHeightWithoutTranslucent < m_menuHeightWithTranslucent);
        m_defaultChart = QImage(QStringLiteral(FAROVANE_APP_DIR "/Charts/kneeboard.bmp"));
        QVERIFY(!m_defaultChart.isNull());
    }

    void programStaysUpAndKeepsTheUsersFiles_data() {
        QTest::addColumn<BadInput>("input");
        for (const BadInput& row : badInputs())
            QTest::newRow(qPrintable(row.tag)) << row;
    }

    void programStaysUpAndKeepsTheUsersFiles() {
        QFETCH(BadInput, input);
        if (!input.prepare)
            QSKIP("The registry is the machine's file /etc/farovane2/registry.reg, which a test does not "
                  "replace; "
                  "a registry file of garbage is read by the registry tests through a file of their own.");

        std::unique_ptr<QTemporaryDir> diskRoot;
        std::unique_ptr<SmallDisk> disk;
        if (input.disk == Disk::Full) {
            diskRoot = std::make_unique<QTemporaryDir>();
            qint64 need = 1 << 20;
            QDirIterator it(QStringLiteral(FAROVANE_APP_DIR), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                need += QFileInfo(it.next()).size() + 4096;
            disk = std::make_unique<SmallDisk>(diskRoot->path() + QStringLiteral("/disk"), need);
            if (!disk->mounted())
                QSKIP(qPrintable(
                    QStringLiteral("cannot mount a small tmpfs here (%1); the file size limit case "
                                   "makes the same writes fail mid-file")
                        .arg(disk->error())));
        }
        ProgramRun run(disk ? diskRoot->path() + QStringLiteral("/disk") : QString());
        QVERIFY(run.ready());
        // Tips at startup off unless the case is about the tips: the dialog then stays away.
        run.setUserValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                         QStringLiteral("0"));
        input.prepare(run);
        const QString myView = disk ? diskRoot->path() + QStringLiteral("/disk/views/mine.fkv")
                                    : run.scratch(QStringLiteral("views/mine.fkv"));
        const QByteArray myViewBytes = fixtures::viewFile({"MY", "OWN", "VIEW", "!"}, {"", "", "", ""});
        if (input.saveViewMessage)
            ProgramRun::writeFile(myView, myViewBytes);
        if (input.disk == Disk::FileSizeLimit)
            run.setChildSetup(limitFileSize);
        if (disk)
            QVERIFY2(disk->fill(), "the small disk did not fill up");

        std::unique_ptr<ReadOnlyGuard> readOnly;
        if (input.protect == Protect::SettingsFilePermissions) {
            QVERIFY2(run.runAsUnprivilegedUser(), "cannot hand the run's folders to an unprivileged user");
            readOnly = std::make_unique<ReadOnlyGuard>(run.settingsFile(), false);
        } else if (input.protect != Protect::None) {
            readOnly = std::make_unique<ReadOnlyGuard>(
                input.protect == Protect::SettingsFile ? run.settingsFile() : run.appFolder());
            if (!readOnly->effective())
                QSKIP("neither permissions nor the immutable flag make it read-only here");
        }
        const QMap<QString, QByteArray> before = run.keptFiles();

        QVERIFY(run.start());
        QVERIFY2(run.waitForChartWindow(m_desktop, 20000), run.output().constData());
        User user(m_desktop, run);

        if (input.tipDialog) {
            const Desktop::Window tip = user.waitForWindow(QStringLiteral("Tip of the Day"), 30000);
            QVERIFY2(tip, qPrintable(user.problem()));
            m_desktop.click(tip, places::centre(places::tip::nextTip()));
            m_desktop.click(tip, places::centre(places::tip::ok()));
            QVERIFY2(user.waitUntilGone(tip), qPrintable(user.problem()));
        } else {
            QVERIFY2(waitForNoTipDialog(user, run), qPrintable(user.problem()));
        }
        if (input.startsAsUsual)
            QTRY_COMPARE(m_desktop.grab(user.chart(), tabStrip()), m_usualTabStrip);

        if (input.chart)
            checkChartOnTab1(user, input);
        if (input.translucentOffered && !QTest::currentTestFailed())
            checkMenuOffersTranslucency(user, *input.translucentOffered);
        if (input.settingsCancelAndTranslucency && !QTest::currentTestFailed())
            cancelSettingsAndMakeTranslucent(user, input.translucencyLevel);
        if (input.loadViewMessage && !QTest::currentTestFailed())
            loadViewGivesAMessage(user, run.scratch(QStringLiteral("start.fkv")));
        if (input.settingsOkAndTitleBar && !QTest::currentTestFailed())
            writeWhatCannotBeWritten(user, input.saveViewMessage ? myView : QString());
        if (QTest::currentTestFailed())
            return;

        // Usable to the end: the menu still comes up and Exit ends the program normally.
        QVERIFY2(user.exitFromMenu(), qPrintable(user.problem()));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == 0, run.output().constData());

        readOnly.reset();
        const QMap<QString, QByteArray> after = run.keptFiles();
        QVERIFY2(after == before, qPrintable(describeDifferences(before, after)));
        if (input.saveViewMessage) {
            QCOMPARE(ProgramRun::readFile(myView), myViewBytes);
            // Nothing half-written is left beside it.
            QCOMPARE(QDir(QFileInfo(myView).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
    }
};

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
