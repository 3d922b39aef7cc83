#pragma once
// The application state: the texts the chart window and the settings dialog share for the
// whole run. All empty at start.
#include <QString>

struct Module1 {
    QString sIniFile;    // full path of the settings file
    QString sChartFile1; // chart file of each tab
    QString sChartFile2;
    QString sChartFile3;
    QString sChartFile4;
    QString sTransValue; // translucency level as text
    QString sIniDefault; // default text of every settings read; never set

    QString& chartFile(int slot) {
        switch (slot) {
        case 1:
            return sChartFile1;
        case 2:
            return sChartFile2;
        case 3:
            return sChartFile3;
        default:
            return sChartFile4;
        }
    }
};
