// The settings dialog as the window manager sees it: place, size, frame, stacking, focus.
#include "chart_window.h"
#include "settings_dialog.h"
#include "test_app.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

namespace {

// A property of the window's frame as the X server holds it (xprop's own words).
QString xprop(QWidget* window, const char* property) {
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(property)});
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

class TestSettingsDialogWindow : public QObject {
    Q_OBJECT
  private slots:
    void placedTopMostWithoutActivation() {
        TestApp app;
        Module1 state;
        ChartWindow chart(app.services(), state);
        chart.Load();
        QTRY_VERIFY(chart.isVisible());
        QPointer<SettingsDialog> d = SettingsDialog::showFor(chart);
        QTRY_COMPARE(d->frameGeometry(), QRect(0, 0, 577, 313));
        QTRY_VERIFY(xprop(d, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE")));
        QVERIFY(!d->isActiveWindow());
        // A fixed frame with a close box: the window manager offers no resizing or maximising.
        const QString actions = xprop(d, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
        QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
        QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));
        // The title bar asks for no minimise or maximise button (Motif functions and decorations).
        const QStringList motif =
            xprop(d, "_MOTIF_WM_HINTS").section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QCOMPARE(motif.size(), 5);
        const uint functions = motif[1].trimmed().toUInt(nullptr, 16);
        const uint decorations = motif[2].trimmed().toUInt(nullptr, 16);
        QVERIFY(functions & 0x20);      // close
        QVERIFY(!(functions & 0x18));   // minimise, maximise
        QVERIFY(decorations & 0x08);    // title bar
        QVERIFY(!(decorations & 0x60)); // minimise and maximise buttons
        QCOMPARE(d->windowTitle(), QStringLiteral("Settings"));
        // "Settings" again keeps the same window in its place.
        QCOMPARE(SettingsDialog::showFor(chart), d.data());
        QCOMPARE(d->frameGeometry(), QRect(0, 0, 577, 313));
        // The close box closes it like Cancel.
        d->close();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(chart.tabCaption(1), QStringLiteral("SID"));
    }
};

QTEST_MAIN(TestSettingsDialogWindow)
#include "test_settings_dialog_window.moc"
