/*
 * Checks the tip dialog from its parts up to whole sessions: splitting a tips file, picking a
 * position from a random fraction, the designed window, then opening, choosing and closing with
 * the stored setting and the menu entry. A test sets up the file, the setting and the fractions in
 * a TipFixture first, calls dialog.open(), then compares the label, the counts and the stored
 * value. The window can go away while the dialog object and its tips stay, so tests that outlive a
 * window hold it in a QPointer.
 */
#include "frm_tip.h"
#include "test_app.h"
#include "tip_lines.h"
#include "tip_of_the_day.h"
#include "tip_rules.h"
#include "twips.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <cmath>
#include <unistd.h>

namespace {

const QString kApp = QStringLiteral("farovane2");
const QString kSection = QStringLiteral("Options");
const QString kKey = QStringLiteral("Show Tips at Startup");

// The missing-file message, character for character.
const QString kMissing = QStringLiteral("That the tips file was not found? \r\n\r\n"
                                        "Create a text file named tips using NotePad with 1 tip per line. "
                                        "Then place it in the same directory as the application. ");

// The largest double below 1, the top end of what a generator for [0, 1) can give. It tries the
// pick at its upper edge, where rounding can carry the sum past the last tip.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// A temporary application folder, the chart window's menu entry mnutips (checked, as at
// design) and the tip dialog on them.
struct TipFixture {
    // The order of these members matters: dialog is built from the services and the menu entry, so
    // both must exist before it, and it is destroyed before them.
    TestApp app;
    QAction mnutips;
    TipOfTheDay dialog{app.services(), &mnutips};

    TipFixture() {
        mnutips.setCheckable(true);
        mnutips.setChecked(true);
    }
    QString tipsPath() const { return app.path(QStringLiteral("tips")); }
    void writeTips(const QByteArray& bytes) { app.writeFile(tipsPath(), bytes); }
    void store(const QString& value) { app.services().userStore->SaveSetting(kApp, kSection, kKey, value); }
    QString stored() { return app.userValue(kSection, kKey); }
    // Replaces whatever is still queued. Rnd takes one fraction per call and gives 0.0 once they
    // run out, which picks the first tip.
    void nextFractions(std::initializer_list<double> r) { app.random().next.assign(r.begin(), r.end()); }
    frmTip* w() const { return dialog.window(); }
    // Reads through the window, so call it only while one is open; after a close w() is null.
    QString shown() const { return w()->lblTipText->text(); }
};

// Records every frmTip window shown, with where it stood when it was shown.
class ShowRecorder : public QObject {
  public:
    // A filter on the application sees the events of all its objects, so the recorder can be in
    // place before the window is created. Build it before calling open().
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmTip")) {
            auto* w = static_cast<QWidget*>(o);
            ++shows;
            window = w;
            // The state is copied at the moment of showing, because a window that closes during
            // its load can no longer be asked afterwards.
            frameAtShow = w->frameGeometry();
            topMostAtShow = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            withoutActivationAtShow = w->testAttribute(Qt::WA_ShowWithoutActivating);
        }
        // Returning false lets the event go on to the window; true would swallow it.
        return false;
    }
    int shows = 0;
    QPointer<QWidget> window;
    QRect frameAtShow;
    bool topMostAtShow = false;
    bool withoutActivationAtShow = false;
};

// A per-user store whose writes are lost: it always answers `answer`.
class DeafUserStore final : public platform::UserStore {
  public:
    explicit DeafUserStore(QString answer) : m_answer(std::move(answer)) {}
    QString GetSetting(const QString&, const QString&, const QString&, const QString&) override {
        return m_answer;
    }
    // Counting the lost writes shows that one was tried, which the unchanging answer cannot.
    void SaveSetting(const QString&, const QString&, const QString&, const QString&) override { ++writes; }
    int writes = 0;

  private:
    QString m_answer;
};

// Turns the tips into a type that QCOMPARE can compare and print. The size is passed along so that
// a tip with a NUL byte is not cut short there.
QByteArrayList asList(const std::vector<std::string>& tips) {
    QByteArrayList list;
    for (const std::string& t : tips)
        list << QByteArray(t.data(), static_cast<qsizetype>(t.size()));
    return list;
}

} // namespace

// Each private slot is a test, except those ending in _data, which fill the rows for the slot of
// the same name. A test with rows runs once per row, with a fixture of its own where it uses one.
class TestTipDialog : public QObject {
    Q_OBJECT
  private slots:
    // The rows fix the line rule: CR ends a tip, a single LF right after it belongs to that end,
    // and an LF anywhere else is text. What follows the last line end is a tip only if it has at
    // least one byte, so "A\r\nB\r\n" gives two tips and not three.
    void splitsTipsFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("tips");
        auto row = [](const char* name, const QByteArray& bytes, const QByteArrayList& tips) {
            QTest::newRow(name) << bytes << tips;
        };
        row("three lines, the middle one empty", "A\r\n\r\nB", {"A", "", "B"});
        row("CR alone ends a line", "A\rB\rC", {"A", "B", "C"});
        row("final line end adds no tip", "A\r\nB\r\n", {"A", "B"});
        row("two final line ends: an empty last tip", "A\r\nB\r\n\r\n", {"A", "B", ""});
        row("one line without line end", "Only tip", {"Only tip"});
        row("LF alone stays in the tip", "A\nB\nC\n", {"A\nB\nC\n"});
        row("LF after CR LF starts the next tip", "A\r\n\nB", {"A", "\nB"});
        row("CR CR LF: an empty tip between", "A\r\r\nB", {"A", "", "B"});
        row("zero bytes: no tip", "", {});
        row("a lone line end: one empty tip", "\r\n", {""});
        row("byte-order mark kept", "\xEF\xBB\xBFTip\r\nB", {"\xEF\xBB\xBFTip", "B"});
        row("spaces and tabs kept", "  A \r\n\t\r\n ", {"  A ", "\t", " "});
        // The lengths are given because a plain literal would stop at the NUL: A, NUL, B, CR, LF
        // and C make 6 bytes.
        row("NUL bytes kept", QByteArray("A\0B\r\nC", 6), {QByteArray("A\0B", 3), "C"});
    }
    void splitsTipsFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, tips);
        QCOMPARE(asList(splitTipLines(bytes.toStdString())), tips);
    }

    void tipLinesAgreeWithAPlainReading() {
        // Every short mix of text, CR and LF, split byte by byte the plain way and by TipLines,
        // which finds each tip's end from where the next one starts.
        auto plain = [](const std::string& bytes) {
            std::vector<std::string> tips;
            std::string line;
            bool open = false; // a line has begun and not yet ended
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\r') {
                    tips.push_back(line);
                    line.clear();
                    open = false;
                    // Skips the one LF that completes this line end. In CR LF LF the second LF is
                    // not skipped and starts the next tip.
                    if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                        ++i;
                } else {
                    line += bytes[i];
                    open = true;
                }
            }
            if (open)
                tips.push_back(line);
            return tips;
        };
        const char alphabet[] = {'a', '\r', '\n'};
        // Lengths 0 to 7 over three characters give 1 + 3 + 9 + ... + 2187 = 3280 strings, so CR
        // and LF meet in every order at the start, in the middle and at the end.
        for (int length = 0; length <= 7; ++length) {
            int combinations = 1;
            for (int i = 0; i < length; ++i)
                combinations *= 3;
            for (int c = 0; c < combinations; ++c) {
                std::string bytes;
                // Reads c as a number in base 3, lowest digit first, so each c gives a different
                // string. With length 2, c = 5 has the digits 2 and 1 and gives LF, CR.
                for (int i = 0, rest = c; i < length; ++i, rest /= 3)
                    bytes += alphabet[rest % 3];
                QCOMPARE(asList(splitTipLines(bytes)), asList(plain(bytes)));
            }
        }
    }

    // The position counts from 1 and is the whole part of count * r + 1, held to the last tip. For
    // 3 tips and r = 0.5 the sum is 2.5, which gives 2.
    void picksPosition_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("position");
        QTest::newRow("r 0 picks the first") << 3 << 0.0 << 1;
        QTest::newRow("r 0.5 of 3 picks the second") << 3 << 0.5 << 2;
        QTest::newRow("r just below 1 picks the last") << 3 << kJustBelowOne << 3;
        // 4 * r + 1 rounds to 5 in double here: still the last tip.
        QTest::newRow("sum rounding up to count + 1") << 4 << kJustBelowOne << 4;
        // 0.25 is exact in binary, so the sum is exactly 2. With 0.2499 it is 1.9996 and the first
        // tip is picked.
        QTest::newRow("boundary 0.25 of 4 is the second") << 4 << 0.25 << 2;
        QTest::newRow("below 0.25 of 4 is the first") << 4 << 0.2499 << 1;
        QTest::newRow("one tip, any r") << 1 << 0.75 << 1;
        // Position 1 is therefore no proof that there is a tip; the count has to be checked as
        // well.
        QTest::newRow("empty list gives 1") << 0 << 0.75 << 1;
    }
    void picksPosition() {
        QFETCH(int, count);
        QFETCH(double, r);
        QFETCH(int, position);
        QCOMPARE(tip_rules::pickTipPosition(static_cast<std::size_t>(count), r), position);
    }

    // Builds the form alone, with no TipOfTheDay behind it, so what is checked is its state before
    // any setting or tip has been loaded: an empty label and an unchecked box.
    void designedWindow() {
        frmTip w;
        QCOMPARE(w.objectName(), QStringLiteral("frmTip"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tip of the Day"));
        QVERIFY(!w.windowIcon().isNull());
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.minimumWidth() < w.maximumWidth() && w.minimumHeight() < w.maximumHeight()); // sizable
        QCOMPARE(w.size(), QSize(361, 218));

        struct Control {
            const char* name;
            QRect twips;
            const char* text;
            QWidget* parent;
        };
        // Each place is x, y, width and height in twips, relative to the parent in the last
        // column, which is Picture1 for the two labels.
        const std::array<Control, 6> design{{
            {"Picture1", {120, 120, 3735, 2715}, "", &w},
            {"Label1", {540, 180, 2655, 255}, "Did you know...", w.Picture1},
            {"lblTipText", {180, 600, 3255, 1875}, "", w.Picture1},
            {"cmdOK", {4080, 120, 1215, 375}, "OK", &w},
            {"cmdNextTip", {4080, 600, 1215, 375}, "&Next Tip", &w},
            {"chkLoadTipsAtStartup", {120, 2940, 2055, 315}, "&Show Tips at Startup", &w},
        }};
        // Kept as a lambda because it runs twice: on the new window, and after the resize, where a
        // layout that moved or stretched a control would show.
        auto checkPlaces = [&] {
            for (const Control& c : design) {
                auto* widget = w.findChild<QWidget*>(QLatin1String(c.name));
                QVERIFY2(widget, c.name);
                QCOMPARE(widget->parentWidget(), c.parent);
                const QRect& t = c.twips;
                QCOMPARE(widget->geometry(), platform::twipsRect(t.x(), t.y(), t.width(), t.height()));
                QVERIFY2(!widget->font().bold(), c.name);
                QCOMPARE(widget->font().pointSizeF(), 8.25);
                // A new entry in the table has to be a label or a button, as there is no branch
                // for other widgets.
                if (auto* label = qobject_cast<QLabel*>(widget))
                    QCOMPARE(label->text(), QLatin1String(c.text));
                else
                    QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), QLatin1String(c.text));
            }
        };
        checkPlaces();
        QVERIFY(w.cmdOK->isDefault());
        QVERIFY(!w.chkLoadTipsAtStartup->isChecked());
        QVERIFY(w.lblTipText->wordWrap());
        QCOMPARE(w.lblTipText->textFormat(), Qt::PlainText); // a tip is never read as markup

        // Tab order: cmdOK, Picture1, cmdNextTip, chkLoadTipsAtStartup, and round again.
        QList<QWidget*> order{w.cmdOK};
        // The focus chain is a ring, so the walk ends when it is back at cmdOK. It also passes
        // widgets that Tab does not stop at, and these are left out.
        for (QWidget* next = w.cmdOK->nextInFocusChain(); next != w.cmdOK; next = next->nextInFocusChain())
            if (next->focusPolicy() & Qt::TabFocus)
                order << next;
        QCOMPARE(order, (QList<QWidget*>{w.cmdOK, w.Picture1, w.cmdNextTip, w.chkLoadTipsAtStartup}));

        // A white box with the light bulb at its top-left corner, white behind the labels too.
        const QImage box = w.Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The expected corner is the picture painted over white, so its transparent pixels turn
        // white as they do in the box. Both images are RGB32, so equal colours compare equal.
        QImage bulb(32, 32, QImage::Format_RGB32);
        bulb.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&bulb);
            p.drawImage(0, 0, QImage(QStringLiteral(":/farovane/lightbulb.png")));
        }
        QVERIFY(box.copy(0, 0, 32, 32) == bulb);
        QImage white(32, 32, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(bulb != white); // the bulb is there to see
        const QRect tipBox = w.lblTipText->geometry();
        // These points lie clear of the bulb: two right-hand corners of the box and the ends of
        // both labels. The labels are children of Picture1, so their rectangles index the grabbed
        // image directly.
        for (const QPoint p : {QPoint(box.width() - 2, 2), QPoint(box.width() - 2, box.height() - 2),
                               tipBox.bottomRight() - QPoint(1, 1), w.Label1->geometry().bottomRight()})
            QCOMPARE(QColor(box.pixel(p)), QColor(Qt::white));

        // Nothing is laid out again when the window is resized.
        w.show();
        w.resize(600, 420);
        QCOMPARE(w.size(), QSize(600, 420));
        checkPlaces();
    }

    // Only text that reads as the whole number 0 keeps the dialog closed. Everything else, even
    // text that is no number, counts as on and ends up stored as "1", because the load checks the
    // box and that writes the setting.
    void startupSetting_data() {
        QTest::addColumn<QString>("before"); // null: nothing stored
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("after");
        QTest::newRow("nothing stored: on, stores 1") << QString() << true << QStringLiteral("1");
        QTest::newRow("stored 1") << QStringLiteral("1") << true << QStringLiteral("1");
        QTest::newRow("stored 0: closes, writes nothing")
            << QStringLiteral("0") << false << QStringLiteral("0");
        // "00" reads as 0 too; any write would show as a changed text.
        QTest::newRow("stored 00: closes, writes nothing")
            << QStringLiteral("00") << false << QStringLiteral("00");
        QTest::newRow("stored 5: on, becomes 1") << QStringLiteral("5") << true << QStringLiteral("1");
        QTest::newRow("stored -1: on, becomes 1") << QStringLiteral("-1") << true << QStringLiteral("1");
        QTest::newRow("stored abc: no number counts as 1")
            << QStringLiteral("abc") << true << QStringLiteral("1");
        QTest::newRow("stored 0.5: no whole number counts as 1")
            << QStringLiteral("0.5") << true << QStringLiteral("1");
    }
    void startupSetting() {
        QFETCH(QString, before);
        QFETCH(bool, opens);
        QFETCH(QString, after);
        TipFixture f;
        f.writeTips("Only tip");
        if (!before.isNull())
            f.store(before);
        // Has to exist before open(): with a stored 0 the window is shown and closed again inside
        // that call, and f.w() is already null when it returns.
        ShowRecorder recorder;
        f.dialog.open();

        // Placed at the origin and shown first, whatever the setting says; no centring of
        // the dialog. (The exact outer size is checked with a window manager, in the window
        // test: this platform's frame is not known before the first show.)
        QCOMPARE(recorder.shows, 1);
        QCOMPARE(recorder.frameAtShow.topLeft(), QPoint(0, 0));
        QVERIFY(recorder.topMostAtShow);
        QVERIFY(recorder.withoutActivationAtShow);
        if (opens) {
            QVERIFY(f.w());
            QVERIFY(f.w()->isVisible());
            QVERIFY(f.w()->chkLoadTipsAtStartup->isChecked());
            QCOMPARE(f.shown(), QStringLiteral("Only tip"));
            QCOMPARE(f.dialog.tipCount(), 1);
            QCOMPARE(f.app.random().seeded, 1);
        } else {
            // Closed during its load; the file was not read and the generator not seeded.
            QCOMPARE(f.w(), nullptr);
            // Right after open() the window is hidden but still exists. Its deletion waits for the
            // event loop, which QTRY_VERIFY keeps running until the pointer turns null.
            QVERIFY(recorder.window && !recorder.window->isVisible());
            QTRY_VERIFY(recorder.window.isNull()); // the window is destroyed, after the load
            QCOMPARE(f.dialog.tipCount(), 0);
            QCOMPARE(f.app.random().seeded, 0);
        }
        QCOMPARE(f.stored(), after);
        QVERIFY(f.mnutips.isChecked()); // Load alone never clears the menu entry
    }

    // Follows the pick through to the label. For 3 tips, 0.33 gives 1.99 and so the first tip,
    // while 0.34 gives 2.02 and so the second.
    void showsPickedTip_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("r 0") << 0.0 << 1 << QStringLiteral("first");
        QTest::newRow("r 0.33") << 0.33 << 1 << QStringLiteral("first");
        QTest::newRow("r 0.34") << 0.34 << 2 << QStringLiteral("second");
        QTest::newRow("r 0.5") << 0.5 << 2 << QStringLiteral("second");
        QTest::newRow("r just below 1") << kJustBelowOne << 3 << QStringLiteral("third");
    }
    void showsPickedTip() {
        QFETCH(double, r);
        QFETCH(int, position);
        QFETCH(QString, text);
        TipFixture f;
        f.writeTips("first\r\nsecond\r\nthird");
        f.nextFractions({r});
        f.dialog.open();
        QCOMPARE(f.dialog.currentTip(), position);
        QCOMPARE(f.shown(), text);
    }

    // The fraction selects the tip under test: 0.5 of 3 gives position 2, the empty line. With one
    // tip even 0.9 gives 1.
    void fileContentShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("the empty tip picked: blank label")
            << QByteArray("A\r\n\r\nB") << 0.5 << 3 << QString();
        QTest::newRow("LF-only file: one tip")
            << QByteArray("one\ntwo\nthree\n") << 0.9 << 1 << QStringLiteral("one\ntwo\nthree\n");
        // Each byte becomes the character of the same number, E9 becoming U+00E9, so no byte
        // sequence is invalid. The UTF-8 pair C3 A9 therefore shows as two characters.
        QTest::newRow("bytes read as Latin-1")
            << QByteArray("caf\xE9 cr\xE8me") << 0.0 << 1 << QStringLiteral("caf\u00E9 cr\u00E8me");
        QTest::newRow("UTF-8 is not decoded")
            << QByteArray("\xC3\xA9t\xC3\xA9") << 0.0 << 1 << QStringLiteral("\u00C3\u00A9t\u00C3\u00A9");
        QTest::newRow("byte-order mark shown as text")
            << QByteArray("\xEF\xBB\xBFTip") << 0.0 << 1 << QStringLiteral("\u00EF\u00BB\u00BFTip");
        // An empty file is not a missing one: it loads with no tips and leaves the label blank,
        // where a missing file brings up the message.
        QTest::newRow("zero bytes: no tip, no message") << QByteArray() << 0.0 << 0 << QString();
    }
    void fileContentShown() {
        QFETCH(QByteArray, bytes);
        QFETCH(double, r);
        QFETCH(int, count);
        QFETCH(QString, text);
        TipFixture f;
        f.writeTips(bytes);
        f.nextFractions({r, 0.0});
        f.dialog.open();
        QCOMPARE(f.dialog.tipCount(), count);
        QCOMPARE(f.shown(), text);
        if (count == 0) {
            f.w()->cmdNextTip->click(); // nothing to show: the label stays as it is
            QCOMPARE(f.shown(), text);
        }
    }

    // All these cases must end alike: the message in the label, no tips, and the dialog open with
    // its box checked and "1" stored.
    void missingTipsFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no tips file") << QStringLiteral("none");
        QTest::newRow("only a hidden tips file") << QStringLiteral("hidden");
        QTest::newRow("a folder named tips") << QStringLiteral("folder");
        QTest::newRow("a file whose reading fails") << QStringLiteral("read error");
        QTest::newRow("a file without read permission") << QStringLiteral("no permission");
    }
    void missingTipsFile() {
        QFETCH(QString, setup);
        TipFixture f;
        // The application folder may already hold the program's own tips file. It has to go first,
        // or a row would find a readable file, and a folder of that name could not be made.
        f.app.remove(f.tipsPath());
        if (setup == QLatin1String("hidden")) {
            f.app.writeFile(f.app.path(QStringLiteral(".tips")), "A hidden tip");
        } else if (setup == QLatin1String("folder")) {
            // writeFile makes the missing parent folders, and that turns tips itself into a
            // folder.
            f.app.writeFile(f.tipsPath() + QStringLiteral("/tip"), "A tip in a folder");
        } else if (setup == QLatin1String("read error")) {
            // A regular file that opens but fails at the first read (EIO at address 0).
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), f.tipsPath()));
        } else if (setup == QLatin1String("no permission")) {
            if (geteuid() == 0)
                QSKIP("root reads any file: the read error row covers a file that cannot be read");
            f.writeTips("A tip nobody may read");
            QVERIFY(QFile::setPermissions(f.tipsPath(), QFileDevice::Permissions()));
        }
        f.dialog.open();
        QVERIFY(f.w() && f.w()->isVisible());
        QCOMPARE(f.shown(), kMissing);
        QCOMPARE(f.dialog.tipCount(), 0);
        QVERIFY(f.w()->chkLoadTipsAtStartup->isChecked());
        QCOMPARE(f.stored(), QStringLiteral("1"));
        // The dialog stays usable; with no tip Next Tip changes nothing.
        f.w()->cmdNextTip->click();
        QCOMPARE(f.shown(), kMissing);
        // This is the position an empty list gives, 0 * r + 1, and not a tip that was loaded.
        QCOMPARE(f.dialog.currentTip(), 1);
    }

    // A refused path must leave the list and the label as they were, so the same two checks follow
    // each attempt. The paths are an empty one, a hidden file, a folder and a file that does not
    // exist.
    void loadTipsRefusesWhatIsNoNormalFile() {
        TipFixture f;
        f.writeTips("first\r\nsecond");
        f.dialog.open();
        QCOMPARE(f.dialog.tipCount(), 2);
        f.app.writeFile(f.app.path(QStringLiteral(".hidden-tips")), "hidden");
        f.app.writeFile(f.app.path(QStringLiteral("folder/tip")), "in a folder");
        for (const QString& path :
             {QString(), f.app.path(QStringLiteral(".hidden-tips")), f.app.path(QStringLiteral("folder")),
              f.app.path(QStringLiteral("gone"))}) {
            QVERIFY2(!f.dialog.LoadTips(path), qPrintable(path));
            QCOMPARE(f.dialog.tipCount(), 2);
            QCOMPARE(f.shown(), QStringLiteral("first"));
        }
        // A load that succeeds adds to the list and does not replace it: 2 + 2 = 4.
        QVERIFY(f.dialog.LoadTips(f.tipsPath()));
        QCOMPARE(f.dialog.tipCount(), 4);
    }

    void nextTipPicksAgainWithoutRereading() {
        TipFixture f;
        f.writeTips("first\r\nsecond\r\nthird");
        // One fraction for each pick below: the opening takes position 1, the mouse click 3 and
        // the access key 2.
        f.nextFractions({0.0, kJustBelowOne, 0.5});
        f.dialog.open();
        QCOMPARE(f.shown(), QStringLiteral("first"));
        // With the file gone, the later tips can only come from the list in memory.
        f.app.remove(f.tipsPath());
        QTest::mouseClick(f.w()->cmdNextTip, Qt::LeftButton);
        QCOMPARE(f.shown(), QStringLiteral("third"));
        f.w()->activateWindow(); // access keys work in the active window
        QVERIFY(QTest::qWaitForWindowActive(f.w()));
        QTest::keyClick(f.w()->windowHandle(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(f.shown(), QStringLiteral("second")); // an access key clicks a moment later
        QCOMPARE(f.dialog.tipCount(), 3);
        QCOMPARE(f.app.random().seeded, 1);
        // An empty queue together with three different tips shows that each pick took one
        // fraction, and seeded is still 1 because only the opening seeds.
        QVERIFY(f.app.random().next.empty());
    }

    void nextTipWithOneTip() {
        TipFixture f;
        f.writeTips("The only tip\r\n");
        // The opening takes 0.0 and the three clicks take the rest. With the last one, 1 * r + 1
        // rounds to 2 in double, and the pick must still stop at the only tip.
        f.nextFractions({0.0, 0.999, 0.5, kJustBelowOne});
        f.dialog.open();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.shown(), QStringLiteral("The only tip"));
            QCOMPARE(f.dialog.currentTip(), 1);
            f.w()->cmdNextTip->click();
        }
        QCOMPARE(f.shown(), QStringLiteral("The only tip"));
        QCOMPARE(f.dialog.tipCount(), 1);
    }

    // The two directions differ. Unchecking stores "0" and clears the menu entry; checking again
    // stores "1" but leaves the entry cleared.
    void checkBoxWritesSettingAndClearsMenuEntry() {
        TipFixture f;
        f.writeTips("A tip");
        f.dialog.open();
        QCOMPARE(f.stored(), QStringLiteral("1"));
        QCheckBox* box = f.w()->chkLoadTipsAtStartup;

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(f.stored(), QStringLiteral("0"));
        QVERIFY(!f.mnutips.isChecked());

        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        QCOMPARE(f.stored(), QStringLiteral("1"));
        QVERIFY(!f.mnutips.isChecked()); // never set by the dialog
        QVERIFY(f.w() && f.w()->isVisible());
    }

    void menuEntryFollowsWhatReadsBack() {
        // The write is lost and the store still says on: the check mark stays.
        TipFixture f;
        auto store = std::make_unique<DeafUserStore>(QStringLiteral("1"));
        DeafUserStore* deaf = store.get();
        // The dialog was built before this swap, so the test also needs it to look the store up in
        // the services when it uses it. The plain pointer was taken first because the services own
        // the store from here on.
        f.app.services().userStore = std::move(store);
        f.writeTips("A tip");
        f.dialog.open();
        QCOMPARE(deaf->writes, 1); // Load checking the box
        f.w()->chkLoadTipsAtStartup->click();
        QCOMPARE(deaf->writes, 2);
        QVERIFY(f.mnutips.isChecked());
        // Setting the box to the state it has is no change and runs nothing.
        f.w()->chkLoadTipsAtStartup->setChecked(false);
        QCOMPARE(deaf->writes, 2);
    }

    void menuEntryMayGoFirst() {
        // Set up without TipFixture, whose menu entry outlives the dialog. Here the entry is on
        // the heap so that it can be destroyed while the window is open.
        TestApp app;
        auto mnutips = std::make_unique<QAction>();
        mnutips->setCheckable(true);
        TipOfTheDay dialog(app.services(), mnutips.get());
        app.writeFile(app.path(QStringLiteral("tips")), "A tip");
        dialog.open();
        mnutips.reset();
        dialog.window()->chkLoadTipsAtStartup->click(); // stores "0", with no entry to clear
        QCOMPARE(app.userValue(kSection, kKey), QStringLiteral("0"));
    }

    void closePaths_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"OK clicked", "Esc", "Enter on OK", "Enter, no button focused", "close box"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    // Each way of closing must have the same result: window() is null at once, and the form itself
    // is destroyed a little later by the event loop.
    void closePaths() {
        QFETCH(QString, how);
        TipFixture f;
        f.writeTips("A\r\nB");
        f.dialog.open();
        QPointer<frmTip> window = f.w();
        // The key sent to Picture1 has no button of its own to press, so it depends on cmdOK being
        // the default button. The last case also requires that close() is not refused.
        if (how == QLatin1String("OK clicked"))
            QTest::mouseClick(window->cmdOK, Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (how == QLatin1String("Enter on OK"))
            QTest::keyClick(window->cmdOK, Qt::Key_Return);
        else if (how == QLatin1String("Enter, no button focused"))
            QTest::keyClick(window->Picture1, Qt::Key_Enter);
        else
            QVERIFY(window->close());
        QCOMPARE(f.w(), nullptr);
        QTRY_VERIFY(window.isNull());     // closing destroys the window...
        QCOMPARE(f.dialog.tipCount(), 2); // ...but not the dialog's tips
        f.dialog.DisplayCurrentTip();     // with no window it shows nothing, safely
    }

    // A focused Next Tip must take Enter before the default button OK does. If OK got the key, the
    // window would close and no new tip would show.
    void enterOnNextTipPicksAnother() {
        TipFixture f;
        f.writeTips("first\r\nsecond\r\nthird");
        f.nextFractions({0.0, kJustBelowOne});
        f.dialog.open();
        QTest::keyClick(f.w()->cmdNextTip, Qt::Key_Return);
        QVERIFY(f.w() && f.w()->isVisible());
        QCOMPARE(f.shown(), QStringLiteral("third"));
    }

    // The tips outlive the window, so opening again reads the file once more and appends A, B to
    // A, B. Odd positions then hold A and even ones B, and the generator is seeded a second time.
    void secondOpeningAppendsAgain() {
        TipFixture f;
        f.writeTips("A\r\nB");
        f.nextFractions({0.0, 0.6});
        f.dialog.open();
        QCOMPARE(f.shown(), QStringLiteral("A"));
        QPointer<frmTip> first = f.w();
        f.w()->cmdOK->click();
        // On, but not as "1": only a new, unchecked box writes it again when Load checks it.
        f.store(QStringLiteral("7"));

        f.dialog.open();
        QVERIFY(f.w());
        // Runs the event loop until the old window is destroyed. The checks after it then show
        // that its late end disturbs neither the new window nor the list.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(f.stored(), QStringLiteral("1"));
        QCOMPARE(f.dialog.tipCount(), 4);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(f.dialog.tip(i), i % 2 ? QStringLiteral("A") : QStringLiteral("B"));
        QCOMPARE(f.dialog.currentTip(), 3); // int(4 * 0.6 + 1)
        QCOMPARE(f.shown(), QStringLiteral("A"));
        QCOMPARE(f.app.random().seeded, 2);
    }

    void secondOpeningWithFileGone() {
        TipFixture f;
        f.writeTips("A\r\nB");
        // The first opening picks int(2 * 0.6 + 1) = 2, which is B. The 0.0 later brings back A.
        f.nextFractions({0.6, 0.0});
        f.dialog.open();
        QCOMPARE(f.shown(), QStringLiteral("B"));
        f.w()->cmdOK->click();
        f.app.remove(f.tipsPath());

        f.dialog.open();
        QCOMPARE(f.shown(), kMissing);
        // The message takes the place of a tip in the label only; the two tips of the first
        // opening stay in the list.
        QCOMPARE(f.dialog.tipCount(), 2);
        f.w()->cmdNextTip->click(); // the tips read before are still there
        QCOMPARE(f.shown(), QStringLiteral("A"));
    }

    void openWhileOpenKeepsTheWindow() {
        TipFixture f;
        f.writeTips("A");
        f.dialog.open();
        frmTip* window = f.w();
        f.dialog.open();
        // The same window and a count of 1 show that a second open() does not load again while the
        // window is up. After a close it would append.
        QCOMPARE(f.w(), window);
        QCOMPARE(f.dialog.tipCount(), 1);
    }

    void hugeTipIsCutForTheLabel() {
        TipFixture f;
        QByteArray huge;
        huge.reserve(8 << 20);
        // Adds 7 bytes at a time, so the tip ends at 8388611 bytes, 3 past 8 MiB. The checks below
        // use huge.size() and do not depend on that figure.
        while (huge.size() < (8 << 20))
            huge += "a word ";
        f.writeTips(huge + "\r\nsecond");
        f.dialog.open();
        QCOMPARE(f.dialog.tipCount(), 2);
        // The list keeps the whole tip, one character per byte. Only the text given to the label
        // is cut, and it must be the unchanged beginning of the tip.
        QCOMPARE(f.dialog.tip(1).size(), huge.size());
        const QString shown = f.shown();
        QVERIFY(shown.size() >= 1000);                        // more than the box can show...
        QVERIFY(shown.size() <= TipOfTheDay::kMaxShownChars); // ...but not megabytes
        QVERIFY(f.dialog.tip(1).startsWith(shown));
    }

    // Tests the real generator, which the fixture replaces with scripted fractions. The pick
    // relies on values from 0 up to but not including 1.
    void clockSeededRandomIsUniform() {
        platform::ClockSeededRandom random;
        random.Randomize();
        constexpr int n = 200000;
        std::array<int, 10> tenths{};
        int outside = 0;
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const double r = random.Rnd();
            // Written as a negated range so that NaN, for which both comparisons are false, counts
            // as outside too. Such a value must not reach the array index below.
            if (!(r >= 0.0 && r < 1.0)) {
                ++outside;
                continue;
            }
            // Even the largest double below 1 gives index 9 here, so the array is not overrun.
            ++tenths[static_cast<std::size_t>(r * 10)];
            sum += r;
        }
        QCOMPARE(outside, 0);
        // The mean of 200000 even draws has a standard deviation of about 0.2887 / 447 = 0.00065,
        // so 0.01 leaves ample room for chance.
        QVERIFY(std::abs(sum / n - 0.5) < 0.01);
        for (int count : tenths) // each tenth within 7 standard deviations of n / 10
            QVERIFY2(std::abs(count - n / 10) < 1000, qPrintable(QString::number(count)));
    }

    // Two generators seeded one right after the other must still differ, so the seed has to change
    // between two quick calls. Both are also compared with one that was not seeded.
    void clockSeededRandomSeedsFromClock() {
        auto firstFour = [](platform::ClockSeededRandom& g) {
            // A braced list is evaluated from left to right, so the values stand in the order they
            // were drawn.
            return QList<double>{g.Rnd(), g.Rnd(), g.Rnd(), g.Rnd()};
        };
        platform::ClockSeededRandom unseeded, a, b;
        a.Randomize();
        b.Randomize();
        // Kept in a variable because each call of firstFour moves the generator on by four values.
        const QList<double> fromA = firstFour(a);
        QVERIFY(fromA != firstFour(b));
        QVERIFY(fromA != firstFour(unseeded));
    }
};

// Creates the application object before the tests run, which the widgets and the qApp in
// ShowRecorder need. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestTipDialog)
#include "test_tip_dialog.moc"
