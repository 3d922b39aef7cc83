// Main and the windows it opens together: one of each dialog, and Exit closing them all.
#include "chart_window.h"
#include "click_label.h"
#include "program.h"
#include "test_app.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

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

    void exitClosesEveryWindowAndWritesNothing() {
        TestApp app;
        const QByteArray ini = "[SETTINGS]\r\ntranslucent=1\r\n";
        app.writeFile(app.path(QStringLiteral("farovane.ini")), ini);
        Program program(app.services());
        program.Main();
        QDialog other; // stands for any other window of the program
        other.show();
        QVERIFY(other.isVisible());
        const QString tipsBefore = app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"));
        program.chartWindow()->mnuexit1->trigger();
        QVERIFY(!program.chartWindow()->isVisible());
        QVERIFY(!other.isVisible());
        QCOMPARE(app.readFile(app.path(QStringLiteral("farovane.ini"))), ini);
        QCOMPARE(app.userValue(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup")), tipsBefore);
    }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
