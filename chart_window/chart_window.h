#pragma once
// The chart window Form1: four chart tabs over a picture viewer and a PDF viewer, its own
// exit and minimise buttons, the pop-up command menu, zoom modes, the title bar toggle and
// translucency.
#include "image_control.h"
#include "module1.h"
#include "settings_file.h"

#include <QMargins>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class ClickLabel;
class QAction;
class QMenu;
class QPushButton;

namespace platform {
struct Services;
class ScrollPic;
class PdfViewer;
} // namespace platform

class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kOuterWidth = 494; // pixels, frame and title bar included
    static constexpr int kOuterHeight = 609;

    ChartWindow(platform::Services& services, Module1& state);
    ~ChartWindow() override;

    // Runs the window's Load: called once by Main, which shows the window through it.
    void Load();

    // --- what the other windows use ---
    QString tabCaption(int slot) const;
    void setTabCaption(int slot, const QString& caption);
    void setTranslucentOffered(bool offered); // shows or hides mnutrans
    void clearTipsCheck();                    // clears mnutips, never sets it
    // Loads the default chart into the picture viewer; when it cannot be loaded the viewer
    // says so. Returns whether it loaded.
    bool showDefaultChart();
    void repaintNow();
    SettingsFile& settingsFile() { return m_settings; }
    Module1& state() { return m_state; }
    platform::Services& services() { return m_services; }
    QString defaultChartPath() const;

    // --- tabs and zoom ---
    void SelectTab(int slot);
    void mnuzoomin_Click();
    void mnuzoomout_Click();
    void mnubest_Click();
    void mnuzoomreset_Click();
    void scrollpic_zoomstep();

    // --- window buttons and command menu ---
    void Command1_Click();
    void Exit();
    void Minimise();
    void Image1_MouseMove();
    void Image2_MouseMove();
    void Timer1_Timer();
    void mnugeneral_Click();
    void mnuonlinehelp_Click();
    void mnutips_Click();

    // --- translucency and title bar ---
    void mnutrans_Click();
    void mnutitle_Click();
    bool MakeTranslucent(QWidget* window, unsigned char level);
    bool MakeOpaque(QWidget* window);
    QWidget* FindTopLevelWindow(QWidget* window);
    bool IsLayeringSupported();

    // --- layouts ---
    void applyTitleOnLayout();
    void applyTitleOffLayout();

    // Controls, by their design names (also their objectName).
    QTimer* Timer1 = nullptr;
    QPushButton* Command1 = nullptr;
    platform::ScrollPic* scrollpic = nullptr;
    platform::PdfViewer* Pdf1 = nullptr;
    ClickLabel* Label1 = nullptr;
    ClickLabel* Label2 = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    ImageControl* Image1 = nullptr; // exit button
    ImageControl* Image2 = nullptr; // minimise button
    ImageControl* Image3 = nullptr; // tab 2
    ImageControl* Image4 = nullptr; // tab 3
    ImageControl* Image5 = nullptr; // tab 1
    ImageControl* Image6 = nullptr; // tab 4
    ImageControl* Image7 = nullptr; // background

    // The command menu and its entries.
    QMenu* menu = nullptr;
    QMenu* mnuhelp = nullptr;
    QAction* mnumin = nullptr;
    QAction* mnusettings = nullptr;
    QAction* mnutrans = nullptr;
    QAction* mnutitle = nullptr;
    QAction* mnuload = nullptr;
    QAction* mnuzoomin = nullptr;
    QAction* mnuzoomout = nullptr;
    QAction* mnuzoomreset = nullptr;
    QAction* mnubest = nullptr;
    QAction* mnugeneral = nullptr;
    QAction* mnuonlinehelp = nullptr;
    QAction* mnuabout = nullptr;
    QAction* mnutips = nullptr;
    QAction* mnuexit1 = nullptr;

    // The online page that "Farovane Online" opens.
    static QString onlinePageAddress();

  signals:
    void settingsRequested();
    void aboutRequested();
    void loadViewRequested();
    void exitRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // However the chart window is closed (Exit, or the window manager's own close), the
    // program ends with it.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenu();
    void Form_Resize();
    void applyLayout(bool titleOff);
    // The client area's size in the current coordinate unit.
    int ScaleWidth() const;
    int ScaleHeight() const;
    // The frame the window manager has put around the window right now, in pixels.
    QMargins frameExtents() const;
    ClickLabel* captionLabel(int slot) const;
    ImageControl* tabPicture(int slot) const;
    QImage loadOrEmpty(const QString& relativePath);

    platform::Services& m_services;
    Module1& m_state;
    SettingsFile m_settings;
    // The coordinate unit the layouts place controls in: twips, or pixels while the title
    // bar toggle measures.
    int m_unitTwips = 15;
    bool m_loaded = false;
    bool m_exiting = false;
};
