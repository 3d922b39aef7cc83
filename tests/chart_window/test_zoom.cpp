// Zoom modes: the check marks as the mode, and what each entry and zoom step writes.
#include "chart_fixture.h"
#include "chart_rules.h"

#include <QtTest>

using chart_rules::ZoomEvent;
using chart_rules::ZoomMode;
// QTest::addColumn and QFETCH carry these enums in a QVariant, which needs them declared as
// metatypes. The macro has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(ZoomMode)
Q_DECLARE_METATYPE(ZoomEvent)

namespace {
// Reads the mode back from the check marks alone, so a test compares what the menu shows. Two
// marks at once abort the run through qFatal, because the chain below would otherwise report the
// first one and hide the clash.
ZoomMode modeOf(ChartWindow& w) {
    const int marks =
        int(w.mnuzoomin->isChecked()) + int(w.mnuzoomout->isChecked()) + int(w.mnubest->isChecked());
    if (marks > 1)
        qFatal("more than one zoom mode checked");
    if (w.mnuzoomin->isChecked())
        return ZoomMode::In;
    if (w.mnuzoomout->isChecked())
        return ZoomMode::Out;
    if (w.mnubest->isChecked())
        return ZoomMode::BestFit;
    return ZoomMode::None;
}

// Brings a freshly loaded window into a mode by triggering its entry once. It relies on no mode
// being checked yet: triggering an entry that is already checked switches that mode off again, as
// the "in, zoom in" row shows with its pointer of 0.
void enter(ChartWindow& w, ZoomMode mode) {
    switch (mode) {
    case ZoomMode::None:
        break;
    case ZoomMode::In:
        w.mnuzoomin->trigger();
        break;
    case ZoomMode::Out:
        w.mnuzoomout->trigger();
        break;
    case ZoomMode::BestFit:
        w.mnubest->trigger();
        break;
    }
}

void fire(ChartWindow& w, ZoomEvent event) {
    switch (event) {
    case ZoomEvent::ZoomIn:
        w.mnuzoomin->trigger();
        break;
    case ZoomEvent::ZoomOut:
        w.mnuzoomout->trigger();
        break;
    case ZoomEvent::BestFit:
        w.mnubest->trigger();
        break;
    case ZoomEvent::ZoomReset:
        w.mnuzoomreset->trigger();
        break;
    case ZoomEvent::ZoomStep:
        // The step has no menu entry, so the viewer's own signal is emitted directly, and the
        // window reacts as it would to a step from the viewer.
        emit w.scrollpic->zoomstep();
        break;
    }
}
} // namespace

// Every test builds its own ChartFixture, so no check mark, pointer or zoom value carries over
// from one test or data row to the next.
class TestZoom : public QObject {
    Q_OBJECT
  private slots:
    // Four starting modes times five events give the 20 rows. The numeric columns are the viewer's
    // values after the event, while the expected mode comes from chart_rules::nextZoomMode.
    void everyStateAndEvent_data() {
        QTest::addColumn<ZoomMode>("from");
        QTest::addColumn<ZoomEvent>("event");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("paintmode");
        QTest::addColumn<int>("zoom"); // the viewer is at 140 before the event
        using M = ZoomMode;
        using E = ZoomEvent;
        // clang-format off
        QTest::newRow("none, zoom in")    << M::None << E::ZoomIn    << 99 << 5 << 140;
        QTest::newRow("none, zoom out")   << M::None << E::ZoomOut   << 99 << 5 << 140;
        QTest::newRow("none, best fit")   << M::None << E::BestFit   << 0  << 4 << 140;
        QTest::newRow("none, reset")      << M::None << E::ZoomReset << 0  << 5 << 100;
        // With no mode checked a step leaves the zoom at 140. Compare "in, step", which gives 140
        // + 20 = 160, and "out, step", which gives 140 - 20 = 120.
        QTest::newRow("none, step")       << M::None << E::ZoomStep  << 0  << 5 << 140;
        QTest::newRow("in, zoom in")      << M::In   << E::ZoomIn    << 0  << 5 << 140;
        QTest::newRow("in, zoom out")     << M::In   << E::ZoomOut   << 99 << 5 << 140;
        QTest::newRow("in, best fit")     << M::In   << E::BestFit   << 0  << 4 << 140;
        QTest::newRow("in, reset")        << M::In   << E::ZoomReset << 0  << 5 << 100;
        QTest::newRow("in, step")         << M::In   << E::ZoomStep  << 99 << 5 << 160;
        QTest::newRow("out, zoom in")     << M::Out  << E::ZoomIn    << 99 << 5 << 140;
        QTest::newRow("out, zoom out")    << M::Out  << E::ZoomOut   << 0  << 5 << 140;
        QTest::newRow("out, best fit")    << M::Out  << E::BestFit   << 0  << 4 << 140;
        QTest::newRow("out, reset")       << M::Out  << E::ZoomReset << 0  << 5 << 100;
        QTest::newRow("out, step")        << M::Out  << E::ZoomStep  << 99 << 5 << 120;
        QTest::newRow("best, zoom in")    << M::BestFit << E::ZoomIn    << 99 << 5 << 140;
        QTest::newRow("best, zoom out")   << M::BestFit << E::ZoomOut   << 99 << 5 << 140;
        // Switching best fit off puts the paint mode back to 5 but leaves pointer 99, unlike zoom
        // in and zoom out, which write 0 when switched off.
        QTest::newRow("best, best fit")   << M::BestFit << E::BestFit   << 99 << 5 << 140; // not 0
        QTest::newRow("best, reset")      << M::BestFit << E::ZoomReset << 0  << 5 << 100;
        // Best fit ignores the step as far as zoom and paint mode go: they stay at 140 and 4.
        QTest::newRow("best, step")       << M::BestFit << E::ZoomStep  << 0  << 4 << 140;
        // clang-format on
    }
    void everyStateAndEvent() {
        QFETCH(ZoomMode, from);
        QFETCH(ZoomEvent, event);
        QFETCH(int, pointer);
        QFETCH(int, paintmode);
        QFETCH(int, zoom);
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        enter(w, from);
        // Confirms the starting mode first, so a failure in enter() is not mistaken for a wrong
        // transition.
        QCOMPARE(modeOf(w), from);
        // Set after entering the mode and before the event. 140 differs from the 100 that a reset
        // writes and leaves room for a step either way, so a changed zoom can be told from an
        // untouched one.
        w.scrollpic->setZoom(140);
        fire(w, event);
        QCOMPARE(modeOf(w), chart_rules::nextZoomMode(from, event));
        QCOMPARE(w.scrollpic->mousepointer(), pointer);
        QCOMPARE(w.scrollpic->paintmode(), paintmode);
        QCOMPARE(w.scrollpic->zoom(), zoom);
        // Reset is an action and not a mode, so its entry must stay unchecked whatever the event
        // was.
        QVERIFY(!w.mnuzoomreset->isChecked());
    }

    void startsWithoutMode() {
        ChartFixture f;
        f.load();
        QCOMPARE(modeOf(f.w()), ZoomMode::None);
        QCOMPARE(f.w().scrollpic->paintmode(), 5);
        QCOMPARE(f.w().scrollpic->mousepointer(), 0);
    }

    // Follows the pointer past the "best, best fit" row: the 99 left by switching off lasts until
    // the next step, which writes 0. No mode is checked by then, so the same step leaves the zoom
    // at 100.
    void bestFitOffThenAStepWritesTheDefaultPointer() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        w.mnubest->trigger();
        w.mnubest->trigger();
        QCOMPARE(w.scrollpic->mousepointer(), 99);
        emit w.scrollpic->zoomstep();
        QCOMPARE(w.scrollpic->mousepointer(), 0);
        QCOMPARE(w.scrollpic->zoom(), 100);
    }

    void stepsAreTwentyPointsAndARefusedStepStaysPut() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        w.mnuzoomout->trigger();
        QList<int> seen;
        // Six steps from 100: four succeed, down to 20, and the last two would reach 0, so 20
        // repeats.
        for (int i = 0; i < 6; ++i) {
            emit w.scrollpic->zoomstep();
            seen << w.scrollpic->zoom();
        }
        // 0 and below are refused by the viewer: the zoom stays where the user was.
        QCOMPARE(seen, (QList<int>{80, 60, 40, 20, 20, 20}));
        // A refused step must not end the mode or change its pointer.
        QVERIFY(w.mnuzoomout->isChecked());
        QCOMPARE(w.scrollpic->mousepointer(), 99);

        w.mnuzoomin->trigger();
        // The upper limit works the same way: from 10 below the maximum, a step of 20 would
        // overshoot by 10, so it is refused whole and not cut down to the maximum.
        w.scrollpic->setZoom(platform::ScrollPic::kMaxZoom - 10);
        emit w.scrollpic->zoomstep();
        QCOMPARE(w.scrollpic->zoom(), platform::ScrollPic::kMaxZoom - 10);
        // Shows that a refusal does not block later steps: 120 + 20 gives 140.
        w.scrollpic->setZoom(120);
        emit w.scrollpic->zoomstep();
        QCOMPARE(w.scrollpic->zoom(), 140);
    }

    void modeIsKeptWhileAPdfIsShown() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        w.mnuzoomout->trigger();
        // The file name is put in place before SelectTab(1), so that the tab shows a PDF when it
        // is selected.
        f.state.sChartFile1 = f.app.scratch(QStringLiteral("x.pdf"));
        w.SelectTab(1);
        QVERIFY(!w.mnuzoomout->isEnabled());
        QVERIFY(w.mnuzoomout->isChecked());
        w.SelectTab(2);
        QVERIFY(w.mnuzoomout->isEnabled());
        // The enabled entry and its check mark could agree while the mode itself was lost. A step
        // down from 100 to 80 proves that zoom out still works.
        emit w.scrollpic->zoomstep();
        QCOMPARE(w.scrollpic->zoom(), 80);
    }
};

// QTEST_MAIN supplies main(). The moc output is included after it because a Q_OBJECT class defined
// in a .cpp file needs its meta-object code in the same translation unit.
QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
