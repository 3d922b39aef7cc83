// Main and the windows it opens together: one of each dialog, and Exit closing them all.
#include "about_box.h"
#include "about_box_opener.h"
#include "chart_window.h"
#include "click_label.h"
#include "frm_tip.h"
#include "program.h"
#include "settings_dialog.h"
#include "test_app.h"
#include "tip_of_the_day.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

// Starts the whole program against a temporary environment and checks which windows its menu
// entries open and what Exit leaves behind. Each test builds a TestApp, hands its services to a
// Program and calls Main(), so a stored option or file that must influence start-up is written
// before that call. Menu entries are fired with trigger() instead of the mouse, and the resulting
// windows are then looked up and compared by address. The tip of the day arrives some time after
// Main() returns, so tests that depend on it wait for tipsOpened() first.
class TestProgram : public QObject {
    Q_OBJECT
  private slots:
    void mainOpensTheChartWindow() {
        TestApp app;
        Program program(app.services());
        program.Main();
        QVERIFY(program.chartWindow()->isVisible());
        QCOMPARE(program.chartWindow()->Label1->text(), QStringLiteral("SID"));
    }

    void menuEntriesOpenOneWindowEach() {
        TestApp app;
        Program program(app.services());
        program.Main();
        ChartWindow& chart = *program.chartWindow();
        // The tip of the day comes up at start, once the chart window is on screen.
        QTRY_VERIFY(program.tipsOpened());
        QVERIFY(program.tips()->window() != nullptr);
        chart.mnusettings->trigger();
        SettingsDialog* settings = SettingsDialog::openDialog(chart);
        QVERIFY(settings && settings->isVisible());
        chart.mnusettings->trigger();
        // Comparing addresses proves reuse: a second dialog, even one that looks the same, would
        // have another address.
        QCOMPARE(SettingsDialog::openDialog(chart), settings);
        chart.mnuabout->trigger();
        frmAbout* about = program.about()->current();
        QVERIFY(about && about->isVisible());
        chart.mnuabout->trigger();
        QCOMPARE(program.about()->current(), about);
        // Load View asks for a view file; cancelled, it changes nothing.
        chart.mnuload->trigger();
        QCOMPARE(app.fileDialogs().calls.size(), size_t(1));
        QCOMPARE(chart.tabCaption(1), QStringLiteral("SID"));
    }

    void tipsOffAtStartupShowNoTip() {
        TestApp app;
        app.services().userStore->SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"),
                                              QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
        Program program(app.services());
        program.Main();
        // Waiting for tipsOpened() gives the next check its meaning, because a null tip window
        // would also be seen before the tip step had run.
        QTRY_VERIFY(program.tipsOpened());
        QTRY_VERIFY(program.tips()->window() == nullptr);
        QVERIFY(!program.chartWindow()->mnutips->isChecked());
        QVERIFY(program.chartWindow()->isVisible());
    }

    void exitWithDialogsOpenAppliesNothing() {
        TestApp app;
        Program program(app.services());
        program.Main();
        ChartWindow& chart = *program.chartWindow();
        chart.mnusettings->trigger();
        SettingsDialog* settings = SettingsDialog::openDialog(chart);
        QLineEdit* caption = settings->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QVERIFY(caption);
        // The edit stays unconfirmed in the dialog, so a tab caption of "DEP" after Exit would
        // mean that closing had applied it.
        caption->setText(QStringLiteral("DEP"));
        chart.mnuabout->trigger();
        // Exit may delete the dialogs or only hide them. A QPointer turns null on deletion, so the
        // checks below can accept either outcome without touching a dead object.
        QPointer<frmAbout> about = program.about()->current();
        QPointer<SettingsDialog> guard = settings;
        chart.mnuexit1->trigger();
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
        QVERIFY(about.isNull() || !about->isVisible());
        QCOMPARE(chart.tabCaption(1), QStringLiteral("SID"));
        QVERIFY(!app.exists(app.path(QStringLiteral("farovane.ini"))));
    }

    void exitClosesEveryWindowAndWritesNothing() {
        TestApp app;
        const QByteArray ini = "[SETTINGS]\r\ntranslucent=1\r\n";
        app.writeFile(app.path(QStringLiteral("farovane.ini")), ini);
        Program program(app.services());
        program.Main();
        QDialog other; // stands for any other window of the program
        other.show();
        QVERIFY(other.isVisible());
        // Read after Main(), so that a value stored during start-up is not blamed on Exit.
        const QString tipsBefore =
            app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"));
        program.chartWindow()->mnuexit1->trigger();
        QVERIFY(!program.chartWindow()->isVisible());
        QVERIFY(!other.isVisible());
        QCOMPARE(app.readFile(app.path(QStringLiteral("farovane.ini"))), ini);
        QCOMPARE(app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")),
                 tipsBefore);
    }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
