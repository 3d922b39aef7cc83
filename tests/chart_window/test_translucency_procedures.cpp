// Make Translucent and its four procedures against a window system that answers what the
// test tells it: the version record, calls that fail, parents that are shown or hidden.
#include "chart_window.h"
#include "test_app.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

#include <map>
#include <optional>
#include <set>

namespace {

// Zero comes out as "0x0" and 0x80100 as "0x80100", with no padding, so the expected strings below
// can spell the value out by hand.
QString hex(long v) {
    return QStringLiteral("0x") + QString::number(v, 16);
}

// The call log identifies windows by object name, so a widget that a test wants to recognise there
// needs one; the expected strings rely on the chart window being called "Form1".
QString nameOf(QWidget* w) {
    return w ? w->objectName() : QStringLiteral("null");
}

// Stands in for the platform under a ChartWindow. A test sets the answers in the public fields,
// triggers the menu entry or calls a procedure, then compares the text in calls with the exact
// sequence it expects. Parent and visibility questions are kept out of that log, so climbing to
// the top-level window does not disturb the comparison.
class FakeWindowSystem final : public platform::WindowSystem {
  public:
    // The version record it fills in, and whether the call reports success.
    unsigned platformId = platform::VER_PLATFORM_WIN32_NT;
    // With the platform id above, 5 is the lowest major version that counts as able to layer, so a
    // fixture left alone supports translucency.
    unsigned majorVersion = 5;
    bool versionCallSucceeds = true;
    // Separates the two ways a failing call can look: record untouched, or record filled although
    // the result is false.
    bool fillsWhenFailing = false;
    // Copies are taken before the answer is filled in, so they show the record as the caller
    // prepared it.
    std::vector<platform::OSVERSIONINFOA> recordsReceived;

    // An answer of 0 also leaves the style unwritten, as a failed call would; another value is
    // returned after the write has gone through.
    std::optional<long> setWindowLongAnswer; // none: the previous value, or 1
    bool layeredAnswer = true;
    std::map<QWidget*, long> styles;
    // The widgets here and in the other containers are not owned, and these relations are
    // independent of what Qt itself thinks of the same widgets. A window without an entry has no
    // parent.
    std::map<QWidget*, QWidget*> parents;
    std::set<QWidget*> visible;
    int parentQuestions = 0;

    QStringList calls; // the version, style and level calls, in order

    bool SetWindowPos(QWidget*, int, int, int, int, int, unsigned) override { return true; }
    bool ClientToScreen(QWidget*, platform::POINTAPI&) override { return true; }
    void SetWindowText(QWidget*, const QString&) override {}
    // The index is logged but not used for the lookup: there is one style per window, and one not
    // seen before reads as 0.
    long GetWindowLongA(QWidget* window, int index) override {
        calls << QStringLiteral("GetWindowLongA(%1, %2)").arg(nameOf(window)).arg(index);
        return styles[window];
    }
    long SetWindowLongA(QWidget* window, int index, long value) override {
        calls << QStringLiteral("SetWindowLongA(%1, %2, %3)").arg(nameOf(window)).arg(index).arg(hex(value));
        const long previous = styles[window];
        // Leaving before the store keeps the old style, which lets a test tell a refused write
        // from a completed one.
        if (setWindowLongAnswer && *setWindowLongAnswer == 0)
            return 0;
        styles[window] = value;
        // A previous style of 0 is reported as 1, because 0 means failure here. Writing 0x80000
        // over 0 returns 1; writing 0 back returns 0x80000.
        return setWindowLongAnswer ? *setWindowLongAnswer : (previous ? previous : 1);
    }
    bool SetLayeredWindowAttributes(QWidget* window, unsigned colorKey, unsigned char alpha,
                                    unsigned flags) override {
        calls << QStringLiteral("SetLayeredWindowAttributes(%1, %2, %3, %4)")
                     .arg(nameOf(window))
                     .arg(colorKey)
                     .arg(alpha)
                     .arg(flags);
        // The level is only logged and never checked against the style, so the order of style
        // write and level call has to be verified through calls.
        return layeredAnswer;
    }
    QWidget* GetParent(QWidget* window) override {
        ++parentQuestions;
        const auto it = parents.find(window);
        return it == parents.end() ? nullptr : it->second;
    }
    // A null window counts as hidden, so a climb that asks about a missing parent gets a plain no.
    bool IsWindowVisible(QWidget* window) override { return window && visible.count(window) > 0; }
    bool GetVersionExA(platform::OSVERSIONINFOA& info) override {
        calls << QStringLiteral("GetVersionExA");
        recordsReceived.push_back(info);
        // On a failing call with fillsWhenFailing off, the record stays as the caller left it.
        if (versionCallSucceeds || fillsWhenFailing) {
            info.dwPlatformId = platformId;
            info.dwMajorVersion = majorVersion;
        }
        return versionCallSucceeds;
    }
};

// A chart window (not loaded: nothing here needs more) over the fake window system.
struct Fixture {
    // Members are destroyed in reverse order, so the window goes before the state and the services
    // it was built on.
    TestApp app;
    Module1 state;
    FakeWindowSystem* windows = nullptr;
    std::unique_ptr<ChartWindow> window;

    Fixture() {
        auto fake = std::make_unique<FakeWindowSystem>();
        // The plain pointer is taken before ownership moves into the services; it stays usable for
        // as long as they keep the fake.
        windows = fake.get();
        // The fake has to be in place before the window is constructed, so that the window does
        // not start out on another window system.
        app.services().windows = std::move(fake);
        window = std::make_unique<ChartWindow>(app.services(), state);
    }
};

const QString kVersion = QStringLiteral("GetVersionExA");
// -20 is the index of the extended style, GWL_EXSTYLE.
const QString kStyleRead = QStringLiteral("GetWindowLongA(Form1, -20)");
QString styleWrite(long v) {
    return QStringLiteral("SetWindowLongA(Form1, -20, %1)").arg(hex(v));
}
QString level(int alpha) {
    // The 0 is an unused colour key and the 2 is LWA_ALPHA, the flag that makes the alpha value
    // count.
    return QStringLiteral("SetLayeredWindowAttributes(Form1, 0, %1, 2)").arg(alpha);
}

} // namespace

class TestTranslucencyProcedures : public QObject {
    Q_OBJECT
  private slots:
    // Support takes a platform id of exactly 2 and a major version above 4; the row with id 3 and
    // major 10 rules out a mere "at least 2".
    void layeringFollowsTheVersionRecord_data() {
        QTest::addColumn<unsigned>("platformId");
        QTest::addColumn<unsigned>("majorVersion");
        QTest::addColumn<bool>("callSucceeds");
        QTest::addColumn<bool>("fillsWhenFailing");
        QTest::addColumn<bool>("supported");
        QTest::newRow("NT family, major 5") << 2u << 5u << true << false << true;
        QTest::newRow("NT family, major 10") << 2u << 10u << true << false << true;
        QTest::newRow("NT family, major 4") << 2u << 4u << true << false << false;
        QTest::newRow("NT family, major 0") << 2u << 0u << true << false << false;
        QTest::newRow("platform id 1, major 5") << 1u << 5u << true << false << false;
        QTest::newRow("platform id 3, major 10") << 3u << 10u << true << false << false;
        QTest::newRow("failed call: the record stays zero") << 2u << 5u << false << false << false;
        // Here the call returns false but leaves 2 and 5 in the record, and layering still counts
        // as supported: the decision rests on the record alone.
        QTest::newRow("failed call that filled the record: its result is not looked at")
            << 2u << 5u << false << true << true;
    }

    void layeringFollowsTheVersionRecord() {
        QFETCH(unsigned, platformId);
        QFETCH(unsigned, majorVersion);
        QFETCH(bool, callSucceeds);
        QFETCH(bool, fillsWhenFailing);
        QFETCH(bool, supported);
        Fixture f;
        f.windows->platformId = platformId;
        f.windows->majorVersion = majorVersion;
        f.windows->versionCallSucceeds = callSucceeds;
        f.windows->fillsWhenFailing = fillsWhenFailing;
        QCOMPARE(f.window->IsLayeringSupported(), supported);
        QCOMPARE(f.windows->recordsReceived.size(), size_t(1));
        const platform::OSVERSIONINFOA& record = f.windows->recordsReceived.front();
        // The size must be set before the call: five 4-byte fields and 128 characters make 20 +
        // 128 = 148.
        QCOMPARE(record.dwOSVersionInfoSize, 148u);
        QCOMPARE(record.dwMajorVersion, 0u);
        QCOMPARE(record.dwMinorVersion, 0u);
        QCOMPARE(record.dwBuildNumber, 0u);
        QCOMPARE(record.dwPlatformId, 0u);
        // Giving the length compares the whole buffer; a comparison as C strings would stop at the
        // first zero.
        QCOMPARE(QByteArray(record.szCSDVersion, 128), QByteArray(128, '\0'));
    }

    // Majors 5, 4 and 6 in turn give yes, no, yes from one window, which a remembered first answer
    // could not do.
    void layeringIsAskedAtEveryCall() {
        Fixture f;
        QVERIFY(f.window->IsLayeringSupported());
        f.windows->majorVersion = 4;
        QVERIFY(!f.window->IsLayeringSupported());
        f.windows->majorVersion = 6;
        QVERIFY(f.window->IsLayeringSupported());
        QCOMPARE(f.windows->recordsReceived.size(), size_t(3));
    }

    void withoutLayeringOnlyTheCheckMarkMoves_data() {
        QTest::addColumn<unsigned>("platformId");
        QTest::addColumn<unsigned>("majorVersion");
        QTest::addColumn<bool>("callSucceeds");
        QTest::newRow("platform id not 2") << 1u << 5u << true;
        QTest::newRow("major version 4") << 2u << 4u << true;
        QTest::newRow("failed call") << 2u << 5u << false;
    }

    void withoutLayeringOnlyTheCheckMarkMoves() {
        QFETCH(unsigned, platformId);
        QFETCH(unsigned, majorVersion);
        QFETCH(bool, callSucceeds);
        Fixture f;
        f.windows->platformId = platformId;
        f.windows->majorVersion = majorVersion;
        f.windows->versionCallSucceeds = callSucceeds;
        f.state.sTransValue = QStringLiteral("200");
        f.window->mnutrans->trigger();
        QVERIFY(f.window->mnutrans->isChecked());
        // The click stops after the version question: no style is read or written and no level is
        // set. The second click asks again and stops at the same point.
        QCOMPARE(f.windows->calls, QStringList{kVersion});
        f.window->mnutrans->trigger();
        QVERIFY(!f.window->mnutrans->isChecked());
        QCOMPARE(f.windows->calls, (QStringList{kVersion, kVersion}));
        QCOMPARE(f.windows->parentQuestions, 0);
    }

    void switchingOnThenOff() {
        Fixture f;
        f.state.sTransValue = QStringLiteral("200");
        // The layered bit is 0x80000, so switching on must write 0x100 | 0x80000 = 0x80100, and
        // switching off must return to 0x100. This is why the style is read before each write.
        f.windows->styles[f.window.get()] = 0x100; // another extended style bit stays as it is
        f.window->mnutrans->trigger();
        QVERIFY(f.window->mnutrans->isChecked());
        QCOMPARE(f.windows->calls, (QStringList{kVersion, kStyleRead, styleWrite(0x80100), level(200)}));
        // Emptying the log lets the next comparison cover the second click alone.
        f.windows->calls.clear();
        f.window->mnutrans->trigger();
        QVERIFY(!f.window->mnutrans->isChecked());
        // Full opacity first, then the layered bit goes.
        QCOMPARE(f.windows->calls, (QStringList{kVersion, level(255), kStyleRead, styleWrite(0x100)}));
    }

    void levelFromTheText_data() {
        QTest::addColumn<QString>("sTransValue");
        QTest::addColumn<int>("alpha");
        QTest::newRow("200") << "200" << 200;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("200.4 rounds down") << "200.4" << 200;
        // Halves go to the even neighbour: 200.5 becomes 200 and 201.5 becomes 202. Rounding
        // halves up would give 201 for the first.
        QTest::newRow("200.5 rounds to the even 200") << "200.5" << 200;
        QTest::newRow("201.5 rounds to the even 202") << "201.5" << 202;
        QTest::newRow("200.6 rounds up") << "200.6" << 201;
        QTest::newRow("blanks around") << " 180 " << 180;
        QTest::newRow("empty: the default level") << "" << 200;
        QTest::newRow("no number: the default level") << "abc" << 200;
        // The whole text has to be a number; the leading 120 is not used on its own.
        QTest::newRow("number with trailing text: the default level") << "120px" << 200;
        QTest::newRow("not a number: the default level") << "nan" << 200;
        // Clamping has to come before the value is narrowed to a byte, where -3 would wrap to 253
        // and 300 to 44.
        QTest::newRow("below 0 is clamped") << "-3" << 0;
        QTest::newRow("-0.5 rounds to 0") << "-0.5" << 0;
        QTest::newRow("above 255 is clamped") << "300" << 255;
        QTest::newRow("255.5 rounds to 256, clamped") << "255.5" << 255;
    }

    void levelFromTheText() {
        QFETCH(QString, sTransValue);
        QFETCH(int, alpha);
        Fixture f;
        f.state.sTransValue = sTransValue;
        f.window->mnutrans->trigger();
        // With the fake's default answers the level call ends the switching-on sequence, so the
        // last entry carries the alpha.
        QCOMPARE(f.windows->calls.last(), level(alpha));
    }

    void resultsOfTheProcedures_data() {
        QTest::addColumn<bool>("switchOn");
        // Since 0 is a meaningful answer, a negative number marks the rows that leave the fake's
        // default in place.
        QTest::addColumn<long>("styleWriteAnswer"); // -1: the previous value
        QTest::addColumn<bool>("levelAnswer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("layeredAfter");
        // Switching on starts from style 0 and switching off from the layered bit alone, hence the
        // writes of 0x80000 and 0.
        const QStringList on{kVersion, kStyleRead, styleWrite(0x80000), level(150)};
        const QStringList off{kVersion, level(255), kStyleRead, styleWrite(0)};
        QTest::newRow("on, both calls succeed") << true << -1L << true << true << on << true;
        // A refused style write ends MakeTranslucent early with false, so the log has no level
        // call.
        QTest::newRow("on, the style write returns 0: no level")
            << true << 0L << true << false << QStringList{kVersion, kStyleRead, styleWrite(0x80000)} << false;
        // MakeTranslucent reports the failed level call but does not take the layered bit back.
        QTest::newRow("on, the level call returns 0: the bit stays")
            << true << -1L << false << false << on << true;
        QTest::newRow("off, both calls succeed") << false << -1L << true << true << off << false;
        // The result of MakeOpaque comes from the style write alone.
        QTest::newRow("off, the level call's 0 is not looked at")
            << false << -1L << false << true << off << false;
        // The level 255 was already requested when the style write is refused, so the window stays
        // layered at full opacity.
        QTest::newRow("off, the style write returns 0") << false << 0L << true << false << off << true;
    }

    void resultsOfTheProcedures() {
        QFETCH(bool, switchOn);
        QFETCH(long, styleWriteAnswer);
        QFETCH(bool, levelAnswer);
        QFETCH(bool, result);
        QFETCH(QStringList, calls);
        QFETCH(bool, layeredAfter);
        Fixture f;
        ChartWindow* w = f.window.get();
        if (!switchOn)
            f.windows->styles[w] = platform::WS_EX_LAYERED;
        if (styleWriteAnswer >= 0)
            f.windows->setWindowLongAnswer = styleWriteAnswer;
        f.windows->layeredAnswer = levelAnswer;
        // Only the chosen procedure runs. Both are called directly rather than through the menu
        // entry, since a click does not hand back their result.
        QCOMPARE(switchOn ? w->MakeTranslucent(w, 150) : w->MakeOpaque(w), result);
        QCOMPARE(f.windows->calls, calls);
        QCOMPARE((f.windows->styles[w] & platform::WS_EX_LAYERED) != 0, layeredAfter);
    }

    // Whatever the calls return, the check mark stays where the click put it.
    void failedCallsLeaveTheCheckMark() {
        Fixture f;
        // The refused style write ends the first click before its level call; the second click
        // still reaches its own, which fails too.
        f.windows->setWindowLongAnswer = 0;
        f.windows->layeredAnswer = false;
        f.window->mnutrans->trigger();
        QVERIFY(f.window->mnutrans->isChecked());
        f.window->mnutrans->trigger();
        QVERIFY(!f.window->mnutrans->isChecked());
        // One version question per click shows that the second click ran the switching code again
        // despite the first one's failure.
        QCOMPARE(f.windows->calls.count(kVersion), 2);
    }

    // The climb goes on while the next parent exists and is visible, and returns the last window
    // reached. With frame visible and Form1 hidden, child leads to frame.
    void findTopLevelWindowClimbsVisibleParents_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("found");
        QTest::newRow("no parent") << "Form1" << QStringList{"Form1"} << "Form1";
        QTest::newRow("visible parents up to the top") << "child" << QStringList{"frame", "Form1"} << "Form1";
        QTest::newRow("hidden parent: the window itself") << "child" << QStringList{"Form1"} << "child";
        QTest::newRow("hidden grandparent: the parent") << "child" << QStringList{"frame"} << "frame";
        QTest::newRow("own visibility plays no part") << "child" << QStringList{"child", "frame"} << "frame";
    }

    void findTopLevelWindowClimbsVisibleParents() {
        QFETCH(QString, start);
        QFETCH(QStringList, visible);
        QFETCH(QString, found);
        Fixture f;
        QWidget frame;
        frame.setObjectName(QStringLiteral("frame"));
        QWidget child;
        child.setObjectName(QStringLiteral("child"));
        // child -> frame -> Form1 -> nothing, as the fake window system has it.
        f.windows->parents = {{&child, &frame}, {&frame, f.window.get()}};
        const std::map<QString, QWidget*> byName{
            {"child", &child}, {"frame", &frame}, {"Form1", f.window.get()}};
        // Visibility exists only in the fake; none of these widgets is shown on a screen.
        for (const QString& name : visible)
            f.windows->visible.insert(byName.at(name));
        QCOMPARE(nameOf(f.window->FindTopLevelWindow(byName.at(start))), found);
        // Both procedures work on the window found.
        f.windows->calls.clear();
        // The start window is passed, yet the logged name must be that of the window found, so the
        // procedure does the climb itself.
        f.window->MakeTranslucent(byName.at(start), 99);
        QCOMPARE(f.windows->calls.last(),
                 QStringLiteral("SetLayeredWindowAttributes(%1, 0, 99, 2)").arg(found));
        f.window->MakeOpaque(byName.at(start));
        // The preceding MakeTranslucent left just the layered bit on that window, so clearing it
        // writes 0x0.
        QCOMPARE(f.windows->calls.last(), QStringLiteral("SetWindowLongA(%1, -20, 0x0)").arg(found));
    }

    // The real window system where nothing is composited: layering is unavailable, the style
    // is kept per window, and a window that is not layered takes no level.
    void realWindowSystemOffscreen() {
        platform::QtWindowSystem windows;
        platform::OSVERSIONINFOA record;
        record.dwOSVersionInfoSize = 148;
        QVERIFY(windows.GetVersionExA(record));
        // The real system reports missing compositing through the version record: the call
        // succeeds, but the record fails the test for layering.
        QVERIFY(!(record.dwPlatformId == 2 && record.dwMajorVersion > 4));
        platform::OSVERSIONINFOA wrongSize;
        wrongSize.dwOSVersionInfoSize = 100;
        // A record whose size field is not the expected one is refused.
        QVERIFY(!windows.GetVersionExA(wrongSize));

        QWidget a;
        QWidget b;
        // The previous style was 0, and the successful write reports 1 so that it cannot be taken
        // for a failure. The later write of 0 returns the real previous value.
        QCOMPARE(windows.SetWindowLongA(&a, platform::GWL_EXSTYLE, platform::WS_EX_LAYERED), 1L);
        QCOMPARE(windows.GetWindowLongA(&a, platform::GWL_EXSTYLE), platform::WS_EX_LAYERED);
        QCOMPARE(windows.GetWindowLongA(&b, platform::GWL_EXSTYLE), 0L);
        QCOMPARE(windows.SetWindowLongA(&a, -16, 1), 0L); // only the extended style is kept
        // b never got the layered bit, so it is refused a level; a has the bit but is refused in
        // the next call because the alpha flag is missing.
        QVERIFY(!windows.SetLayeredWindowAttributes(&b, 0, 200, platform::LWA_ALPHA));
        QVERIFY(!windows.SetLayeredWindowAttributes(&a, 0, 200, 0));
        QVERIFY(windows.SetLayeredWindowAttributes(&a, 0, 200, platform::LWA_ALPHA));
        // Qt keeps opacity as a fraction of 1, so it is scaled back to 255 and rounded before
        // comparing.
        QCOMPARE(qRound(a.windowOpacity() * 255), 200);
        QCOMPARE(windows.SetWindowLongA(&a, platform::GWL_EXSTYLE, 0), platform::WS_EX_LAYERED);
        // Taking the layered bit away also resets the opacity from 200/255 to full.
        QCOMPARE(a.windowOpacity(), 1.0);

        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        w.Load();
        QVERIFY(!w.IsLayeringSupported());
        w.mnutrans->trigger();
        // The check mark moves although layering is unavailable, while opacity and style stay at
        // their defaults.
        QVERIFY(w.mnutrans->isChecked());
        QCOMPARE(w.windowOpacity(), 1.0);
        QCOMPARE(windows.GetWindowLongA(&w, platform::GWL_EXSTYLE), 0L);
        // From a control of the shown window the climb ends at the window.
        QCOMPARE(w.FindTopLevelWindow(w.Command1), static_cast<QWidget*>(&w));
        w.hide();
        // With the window hidden, the button's parent no longer counts as visible, so the climb
        // ends where it began.
        QCOMPARE(w.FindTopLevelWindow(w.Command1), static_cast<QWidget*>(w.Command1));
    }
};

QTEST_MAIN(TestTranslucencyProcedures)
#include "test_translucency_procedures.moc"
