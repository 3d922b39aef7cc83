// The chart window on a real X server with a window manager: placement, top-most, not
// activated, its title, and minimising.
#include "chart_fixture.h"
#include "x11_probe.h"

#include <QtTest>

class TestChartWindowX11 : public QObject {
    Q_OBJECT
  private slots:
    void startsTopMostAtTheOriginWithoutActivation() {
        // Another window has the focus when the chart window comes up, as the simulator would.
        QWidget other;
        other.setWindowTitle(QStringLiteral("simulator"));
        other.setGeometry(300, 300, 200, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        const unsigned long otherId = other.winId();
        QTRY_COMPARE(x11_probe::activeWindow(), otherId);

        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const unsigned long id = w.winId();
        QTRY_COMPARE(x11_probe::outerGeometry(id),
                     QRect(0, 0, ChartWindow::kOuterWidth, ChartWindow::kOuterHeight));
        QVERIFY(x11_probe::xprop(id, QStringLiteral("_NET_WM_STATE"))
                    .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        QVERIFY(
            x11_probe::xprop(id, QStringLiteral("_NET_WM_NAME")).contains(QStringLiteral("\"Farovane 2\"")));
        QTest::qWait(200);
        QCOMPARE(x11_probe::activeWindow(), otherId);
        QVERIFY(!w.isActiveWindow());
        // The frame has a title bar: the client area lies below it.
        QVERIFY(w.geometry().top() > 0);
    }

    void minimiseIconifiesTheWindow() {
        ChartFixture f;
        f.load();
        ChartWindow& w = f.w();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.mnumin->trigger();
        QTRY_VERIFY(
            x11_probe::xprop(w.winId(), QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic")));
    }
};

QTEST_MAIN(TestChartWindowX11)
#include "test_chart_window_x11.moc"
