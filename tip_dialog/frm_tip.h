#pragma once
// The tip of the day window frmTip: its controls as designed. A new one is made at every
// opening and destroyed at closing; what it shows and does is TipOfTheDay's.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT
  public:
    // Client area at design: 5415 x 3270 twips.
    static constexpr int kDesignWidthTwips = 5415;
    static constexpr int kDesignHeightTwips = 3270;

    frmTip();
    ~frmTip() override;

    // Controls, by their design names (also their objectName).
    QLabel* Picture1 = nullptr; // white box with the light bulb; holds the two labels
    QLabel* Label1 = nullptr;
    QLabel* lblTipText = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;
};
