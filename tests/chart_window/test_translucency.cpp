// Make Translucent on a real X server: with a compositing manager the window carries the
// level as its opacity and the screen shows it blended with what lies behind; without one
// only the check mark moves.
#include "chart_window.h"
#include "test_app.h"
#include "checked.h"
#include "x_server_probe.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <cmath>

namespace {

constexpr const char* kOpacity = "_NET_WM_WINDOW_OPACITY";
constexpr const char* kCompositorSelection = "_NET_WM_CM_S0";
const QColor kBehind(0, 0, 255);

// A compositing manager of the test's own, started on the test's display and stopped by
// its process when the test ends.
class Compositor {
  public:
    explicit Compositor(XServerProbe& x) : m_x(x) {}
    ~Compositor() { stop(); }

    bool start() {
        m_process.setProgram(QStringLiteral("xcompmgr"));
        // It reports every window that went away before it looked at it: noise here.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!m_x.selectionOwned(kCompositorSelection) && t.elapsed() < 5000)
            QTest::qWait(10);
        return m_x.selectionOwned(kCompositorSelection);
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

  private:
    XServerProbe& m_x;
    QProcess m_process;
};

// What _NET_WM_WINDOW_OPACITY holds for an alpha value: the fraction of 0xffffffff.
std::uint32_t opacityFor(int alpha) {
    return std::uint32_t(std::llround(alpha / 255.0 * 4294967295.0));
}

// The colour seen through a window of colour `front` at `alpha` over `back`.
QColor blended(const QColor& front, const QColor& back, int alpha) {
    auto mix = [alpha](int f, int b) { return int(std::lround((f * alpha + b * (255 - alpha)) / 255.0)); };
    return QColor(mix(front.red(), back.red()), mix(front.green(), back.green()),
                  mix(front.blue(), back.blue()));
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

QString describe(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

class TestTranslucency : public QObject {
    Q_OBJECT
  private:
    XServerProbe m_x;

    // A solid window of known colour behind the chart window.
    std::unique_ptr<QWidget> m_behind;

    struct Scene {
        TestApp app;
        Module1 state;
        std::unique_ptr<ChartWindow> window;
        QPoint sample; // a screen point on the chart window's Menu button
        QColor opaque; // what the screen shows there while the window is opaque
    };

    quintptr wid(ChartWindow& w) { return quintptr(w.winId()); }

    void load(Scene& s) {
        s.window = std::make_unique<ChartWindow>(s.app.services(), s.state);
        ChartWindow& w = *s.window;
        w.Load();
        QTRY_VERIFY(m_x.isViewable(wid(w)));
        QTRY_COMPARE(m_x.outerRect(wid(w)).topLeft(), QPoint(0, 0));
        const QRect button = w.Command1->geometry();
        s.sample = m_x.clientRect(wid(w)).topLeft() + button.topLeft() + QPoint(4, button.height() / 2);
        // The button is painted once two looks in a row agree and show neither black nor the
        // colour behind.
        QColor last;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            QTest::qWait(30);
            const QColor now = m_x.screenPixel(s.sample);
            if (now == last && now != QColor(0, 0, 0) && now != kBehind)
                break;
            last = now;
        }
        s.opaque = last;
        QVERIFY2(std::abs(s.opaque.red() - kBehind.red()) > 100, qPrintable(describe(s.opaque)));
    }

    // The window carries the level and the screen shows it blended, or neither.
    void checkTranslucent(Scene& s, int alpha) {
        ChartWindow& w = *s.window;
        QTRY_COMPARE(m_x.cardinal(wid(w), kOpacity), std::optional<std::uint32_t>(opacityFor(alpha)));
        QVERIFY(s.app.services().windows->GetWindowLongA(&w, platform::GWL_EXSTYLE) &
                platform::WS_EX_LAYERED);
        const QColor expected = blended(s.opaque, kBehind, alpha);
        QTRY_VERIFY2(near(m_x.screenPixel(s.sample), expected),
                     qPrintable(describe(m_x.screenPixel(s.sample)) + QStringLiteral(" instead of ") +
                                describe(expected)));
    }

    void checkOpaque(Scene& s) {
        ChartWindow& w = *s.window;
        QTRY_VERIFY(!m_x.hasProperty(wid(w), kOpacity));
        QVERIFY(
            !(s.app.services().windows->GetWindowLongA(&w, platform::GWL_EXSTYLE) & platform::WS_EX_LAYERED));
        QTRY_VERIFY2(near(m_x.screenPixel(s.sample), s.opaque),
                     qPrintable(describe(m_x.screenPixel(s.sample))));
    }

  private slots:
    void initTestCase() {
        QVERIFY2(m_x.connected(), "needs an X server");
        QVERIFY2(!m_x.selectionOwned(kCompositorSelection), "another compositing manager runs");
        m_behind = std::make_unique<QWidget>();
        m_behind->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_behind->setAutoFillBackground(true);
        QPalette p = m_behind->palette();
        p.setColor(QPalette::Window, kBehind);
        m_behind->setPalette(p);
        m_behind->setGeometry(0, 0, 800, 800);
        m_behind->show();
        QTRY_VERIFY(m_x.isViewable(quintptr(m_behind->winId())));
        QTRY_COMPARE(m_x.screenPixel(QPoint(700, 700)), kBehind);
    }

    void cleanupTestCase() { m_behind.reset(); }

    void translucentAtTheLevel_data() {
        QTest::addColumn<QString>("sTransValue");
        QTest::addColumn<int>("alpha");
        QTest::newRow("200") << "200" << 200;
        QTest::newRow("255: layered yet opaque") << "255" << 255;
        QTest::newRow("0: fully transparent") << "0" << 0;
        QTest::newRow("no level stored: 200") << "" << 200;
        QTest::newRow("201.5: 202") << "201.5" << 202;
    }

    void translucentAtTheLevel() {
        QFETCH(QString, sTransValue);
        QFETCH(int, alpha);
        Compositor compositor(m_x);
        QVERIFY(compositor.start());
        Scene s;
        CHECKED(load(s));
        s.state.sTransValue = sTransValue;
        s.window->mnutrans->trigger();
        QVERIFY(s.window->mnutrans->isChecked());
        CHECKED(checkTranslucent(s, alpha));
        if (alpha == 0)
            QCOMPARE(m_x.screenPixel(s.sample), kBehind);
        if (alpha == 255)
            QCOMPARE(m_x.screenPixel(s.sample), s.opaque);
    }

    void secondClickMakesItOpaque() {
        Compositor compositor(m_x);
        QVERIFY(compositor.start());
        Scene s;
        CHECKED(load(s));
        s.state.sTransValue = QStringLiteral("200");
        s.window->mnutrans->trigger();
        CHECKED(checkTranslucent(s, 200));
        s.window->mnutrans->trigger();
        QVERIFY(!s.window->mnutrans->isChecked());
        CHECKED(checkOpaque(s));
        // And once more: the level sTransValue holds now.
        s.window->mnutrans->trigger();
        CHECKED(checkTranslucent(s, 200));
    }

    void newLevelAppliesAtTheNextSwitchOn() {
        Compositor compositor(m_x);
        QVERIFY(compositor.start());
        Scene s;
        CHECKED(load(s));
        s.state.sTransValue = QStringLiteral("200");
        s.window->mnutrans->trigger();
        CHECKED(checkTranslucent(s, 200));
        s.state.sTransValue = QStringLiteral("100"); // the settings dialog's OK
        QTest::qWait(100);
        CHECKED(checkTranslucent(s, 200));
        s.window->mnutrans->trigger();
        CHECKED(checkOpaque(s));
        s.window->mnutrans->trigger();
        CHECKED(checkTranslucent(s, 100));
    }

    void hiddenEntryKeepsTheWindowTranslucent() {
        Compositor compositor(m_x);
        QVERIFY(compositor.start());
        Scene s;
        CHECKED(load(s));
        s.state.sTransValue = QStringLiteral("180");
        s.window->mnutrans->trigger();
        CHECKED(checkTranslucent(s, 180));
        s.window->setTranslucentOffered(false);
        QVERIFY(!s.window->mnutrans->isVisible());
        QTest::qWait(100);
        CHECKED(checkTranslucent(s, 180));
        s.window->setTranslucentOffered(true);
        QVERIFY(s.window->mnutrans->isChecked());
        s.window->mnutrans->trigger();
        CHECKED(checkOpaque(s));
    }

    void withoutCompositorOnlyTheCheckMarkMoves() {
        QVERIFY(!m_x.selectionOwned(kCompositorSelection));
        Scene s;
        CHECKED(load(s));
        s.state.sTransValue = QStringLiteral("200");
        s.window->mnutrans->trigger();
        QVERIFY(s.window->mnutrans->isChecked());
        QTest::qWait(100);
        QVERIFY(!m_x.hasProperty(wid(*s.window), kOpacity));
        QCOMPARE(s.app.services().windows->GetWindowLongA(s.window.get(), platform::GWL_EXSTYLE), 0L);
        QCOMPARE(m_x.screenPixel(s.sample), s.opaque);
        s.window->mnutrans->trigger();
        QVERIFY(!s.window->mnutrans->isChecked());
        QVERIFY(!m_x.hasProperty(wid(*s.window), kOpacity));

        // The system is asked at every call: a compositor that starts later counts.
        QVERIFY(!s.window->IsLayeringSupported());
        {
            Compositor compositor(m_x);
            QVERIFY(compositor.start());
            QVERIFY(s.window->IsLayeringSupported());
        }
        QTRY_VERIFY(!m_x.selectionOwned(kCompositorSelection));
        QVERIFY(!s.window->IsLayeringSupported());
    }
};

QTEST_MAIN(TestTranslucency)
#include "test_translucency.moc"
