#include "chart_window.h"
#include "click_label.h"
#include "test_app.h"

#include <QtTest>

class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void startsWithCaptions() {
        TestApp app;
        Module1 state;
        ChartWindow w(app.services(), state);
        w.Load();
        QCOMPARE(w.Label1->text(), QStringLiteral("SID"));
    }
};

QTEST_MAIN(TestChartWindow)
#include "test_chart_window.moc"
