// The about box on a real X server with a window manager: outer placement, top-most, not
// activated, no taskbar entry, fixed size, and a box the user moved staying where it is.
#include "about_fixture.h"
#include "x11_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The client windows in the window manager's stacking order, bottom to top.
QList<unsigned long> stacking() {
    const QString s = x11_probe::xprop(0, QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    QList<unsigned long> ids;
    const QRegularExpression re(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = re.globalMatch(s.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured(0).toULong(nullptr, 16);
    return ids;
}

} // namespace

class TestAboutBoxX11 : public QObject {
    Q_OBJECT
  private slots:
    void aboutStandsTopMostAtTheOriginOutOfTheTaskbar() {
        // An ordinary window has the focus when "About" is chosen.
        QWidget other;
        other.setWindowTitle(QStringLiteral("simulator"));
        other.setGeometry(200, 200, 300, 300);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        const unsigned long otherId = other.winId();
        QTRY_COMPARE(x11_probe::activeWindow(), otherId);

        AboutFixture f;
        frmAbout* box = f.about();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const unsigned long id = box->winId();
        QTRY_COMPARE(x11_probe::outerGeometry(id),
                     QRect(0, 0, frmAbout::kOuterWidth, frmAbout::kOuterHeight));
        const QString state = x11_probe::xprop(id, QStringLiteral("_NET_WM_STATE"));
        QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(state));
        QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(state));
        QVERIFY(x11_probe::xprop(id, QStringLiteral("_NET_WM_NAME"))
                    .contains(QStringLiteral("\"About Farovane2\"")));
        // Shown without activation: the other window keeps the focus.
        QTest::qWait(200);
        QCOMPARE(x11_probe::activeWindow(), otherId);
        // Still so once the window manager has settled the frame of a box that cannot be resized.
        QCOMPARE(x11_probe::outerGeometry(id), QRect(0, 0, frmAbout::kOuterWidth, frmAbout::kOuterHeight));

        // Above the ordinary window even when that one is raised and given the focus.
        other.raise();
        other.activateWindow();
        QTRY_COMPARE(x11_probe::activeWindow(), otherId);
        QTRY_VERIFY(stacking().indexOf(id) > stacking().indexOf(otherId) && stacking().indexOf(otherId) >= 0);
        QVERIFY(box->isVisible()); // an inactive about box stays on screen

        // Fixed border: the window manager is told the one size it may have.
        const QString hints = x11_probe::xprop(id, QStringLiteral("WM_NORMAL_HINTS"));
        const QString size = QStringLiteral("%1 by %2").arg(box->width()).arg(box->height());
        QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + size), qPrintable(hints));
        QVERIFY2(hints.contains(QStringLiteral("maximum size: ") + size), qPrintable(hints));
        // What the window manager offers the user: closing, but no resizing or maximising.
        const QString actions = x11_probe::xprop(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
        for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"})
            QVERIFY2(!actions.contains(QLatin1String(refused)), qPrintable(actions));
        // And no minimise or maximise button: the window asks for neither button nor function.
        const QStringList motif = x11_probe::xprop(id, QStringLiteral("_MOTIF_WM_HINTS"))
                                      .section(QLatin1Char('='), 1)
                                      .split(QLatin1Char(','));
        QCOMPARE(motif.size(), 5);
        const unsigned functions = motif[1].trimmed().toUInt(nullptr, 16);
        const unsigned decorations = motif[2].trimmed().toUInt(nullptr, 16);
        QCOMPARE(functions & (0x8u | 0x10u), 0u);    // MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE
        QCOMPARE(functions & 0x20u, 0x20u);          // MWM_FUNC_CLOSE
        QCOMPARE(decorations & (0x20u | 0x40u), 0u); // MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE
        QCOMPARE(decorations & 0x8u, 0x8u);          // MWM_DECOR_TITLE
    }

    void aboutAgainLeavesAMovedBoxWhereItIs() {
        AboutFixture f;
        frmAbout* box = f.about();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const unsigned long id = box->winId();
        QTRY_COMPARE(x11_probe::outerGeometry(id),
                     QRect(0, 0, frmAbout::kOuterWidth, frmAbout::kOuterHeight));
        // The user drags the box away (the window manager moves its frame).
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(id),
                                                      QStringLiteral("300"), QStringLiteral("250")});
        QTRY_VERIFY(x11_probe::outerGeometry(id).topLeft() != QPoint(0, 0));
        const QPoint moved = x11_probe::outerGeometry(id).topLeft();

        QCOMPARE(f.about(), box);
        QTest::qWait(300);
        QCOMPARE(x11_probe::outerGeometry(id).topLeft(), moved);
        QCOMPARE(x11_probe::outerGeometry(id).size(), QSize(frmAbout::kOuterWidth, frmAbout::kOuterHeight));

        // Closed and opened again: back at the origin.
        QPointer<frmAbout> guard(box);
        box->close();
        QTRY_VERIFY(guard.isNull());
        frmAbout* again = f.about();
        QVERIFY(QTest::qWaitForWindowExposed(again));
        QTRY_COMPARE(x11_probe::outerGeometry(again->winId()),
                     QRect(0, 0, frmAbout::kOuterWidth, frmAbout::kOuterHeight));
    }
};

QTEST_MAIN(TestAboutBoxX11)
#include "test_about_box_x11.moc"
