#pragma once
// The settings dialog Form2: the chart window's four slots (caption and chart file), whether
// "Make Translucent" is offered and at which level, and the views; OK hands everything over.
#include <QDialog>
#include <QString>

class ChartWindow;
class EtchedLine;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class WrappingCheckBox;
struct View;

class SettingsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kOuterWidth = 577; // pixels, frame and title bar included
    static constexpr int kOuterHeight = 313;

    // The chart window's "Settings": creates the dialog and runs its opening when none is open,
    // else brings the open one forward with its fields as they are. Returns the dialog, which
    // the chart window owns and which deletes itself when it closes.
    static SettingsDialog* showFor(ChartWindow& chart);
    // The open dialog of `chart`, or nullptr.
    static SettingsDialog* openDialog(ChartWindow& chart);

    // The filter the browse buttons give the file-open dialog.
    static QString chartFilter();

    // The dialog in its design state, not yet shown.
    explicit SettingsDialog(ChartWindow& chart);
    ~SettingsDialog() override;

    // The opening: shows the dialog and fills it from the chart window and the settings.
    void Form_Load();
    // Hands the four slots to the chart window.
    void ApplyViews();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();  // LOAD VIEWS
    void Command7_Click();  // SAVE VIEWS
    void Command8_Click();  // Cancel
    void Command9_Click();  // OK
    void Command10_Click(); // Reset to Default
    void Command11_Click(); // browse for the startup view
    void Check2_Click();
    void clearStartupView();

    // Controls, by their design names (also their objectName).
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command11 = nullptr;
    QLabel* Label10 = nullptr;
    WrappingCheckBox* Check2 = nullptr;
    QSlider* Slider1 = nullptr;
    EtchedLine* separator1 = nullptr; // in Frame1
    EtchedLine* separator2 = nullptr; // in Frame2

    // The file-open dialog the four browse buttons share.
    struct CommonDialog {
        QString Filter;
        QString FileName; // the last chosen file, offered as the initial file name
    } CommonDialog2;

    QLineEdit* captionBox(int slot) const;
    QLineEdit* pathBox(int slot) const;

    // Every way of closing ends here: OK, Cancel, Esc and the close box.
    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void browseForSlot(int slot);
    void showText9Menu(const QPoint& pos);
    View viewInBoxes() const;

    ChartWindow& m_chart;
    // The view file last chosen in this opening (startup view, save or load); the file
    // dialogs of the views offer it.
    QString m_viewFileName;
    bool m_closing = false;
};
