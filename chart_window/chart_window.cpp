/*
 * Builds the chart window's controls and pop-up menu, fills them from stored settings, and keeps
 * them placed as the window changes size. The constructor only creates and wires the widgets; Load
 * then reads the settings, shows the default chart and the window, and starts the timer. Resize
 * events and the two layout methods end in applyLayout, which takes its numbers from chart_rules
 * and converts them to pixels. Menu entries and buttons run handlers here or are passed on as
 * signals for other code to answer. The check marks in the menu are themselves the state that the
 * tips handler and the resize path read.
 */
#include "chart_window.h"

#include "app_folder.h"
#include "chart_rules.h"
#include "click_label.h"
#include "design_font.h"
#include "pdf_viewer.h"
#include "program_info.h"
#include "scroll_pic.h"
#include "services.h"
#include "twips.h"
#include "x11_support.h"

#include <QCursor>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>

namespace {

const QColor kTeal(0, 192, 192);

// Reads a picture from the resources built into the program, so it does not depend on the
// application folder; a name that is not there gives a null image.
QImage builtin(const char* name) {
    return QImage(QStringLiteral(":/farovane/") + QLatin1String(name));
}

QFont captionFont() {
    return platform::designFont(true);
}

} // namespace

ChartWindow::ChartWindow(platform::Services& services, Module1& state)
    : m_services(services), m_state(state), m_settings(*services.profile, state) {
    setObjectName(QStringLiteral("Form1"));
    platform::makeTitleOnlyFrame(this);
    setWindowTitle(QStringLiteral("Farovane 2"));
    setWindowIcon(QIcon(QStringLiteral(":/farovane/icon.png")));
    // Client area at design: 7350 x 8790 twips.
    resize(platform::twipsToPixels(7350), platform::twipsToPixels(8790));
    setFont(platform::designFont());
    // The controls come before the menu. applyLayout and Form_Resize test scrollpic and mnutitle
    // for null, so a resize that arrives before either exists does no harm.
    buildControls();
    buildMenu();
}

// The controls, the timer and the menu are children of this window, so Qt deletes them with it.
ChartWindow::~ChartWindow() = default;

void ChartWindow::buildControls() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    // The timer is only wired here; it does not run until Load starts it.
    connect(Timer1, &QTimer::timeout, this, &ChartWindow::Timer1_Timer);

    // Creates one picture control as a child of the window. A null picture or tip leaves that
    // property unset, which is how the background and the tab pictures go without a tooltip.
    auto image = [this](const char* name, QRect geometry, const char* picture, const char* tip) {
        auto* c = new ImageControl(this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(geometry);
        if (picture)
            c->setPicture(builtin(picture));
        if (tip)
            c->setToolTip(QLatin1String(tip));
        return c;
    };
    Image7 = image("Image7", platform::twipsRect(0, 0, 7335, 8775), "background.bmp", nullptr);
    Image3 = image("Image3", platform::twipsRect(2415, 165, 1365, 270), "tab.bmp", nullptr);
    Image4 = image("Image4", platform::twipsRect(3765, 165, 1365, 270), "tab.bmp", nullptr);
    Image6 = image("Image6", platform::twipsRect(5115, 165, 1365, 270), "tab.bmp", nullptr);
    Image5 = image("Image5", platform::twipsRect(1065, 165, 1365, 270), "tab.bmp", nullptr);
    Image1 = image("Image1", platform::twipsRect(6975, 150, 210, 210), "exit.bmp", "Exit");
    Image2 = image("Image2", platform::twipsRect(6720, 150, 210, 210), "min.bmp", "Minimize");

    auto label = [this](const char* name, QRect geometry, const char* tip) {
        auto* l = new ClickLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setToolTip(QLatin1String(tip));
        l->setFont(captionFont());
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kTeal);
        l->setPalette(p);
        return l;
    };
    Label1 = label("Label1", platform::twipsRect(1245, 225, 1125, 165), "Tab 1");
    Label2 = label("Label2", platform::twipsRect(2550, 225, 1125, 165), "Tab 2");
    Label3 = label("Label3", platform::twipsRect(3960, 225, 945, 165), "Tab 3");
    Label4 = label("Label4", platform::twipsRect(5280, 225, 945, 165), "Tab 4");

    Pdf1 = new platform::PdfViewer(this);
    Pdf1->setObjectName(QStringLiteral("Pdf1"));
    Pdf1->setGeometry(platform::twipsRect(165, 450, 7005, 8115));

    scrollpic = new platform::ScrollPic(this);
    scrollpic->setObjectName(QStringLiteral("scrollpic"));
    // Both viewers sit at the same place, and scrollpic is raised after Pdf1, so it covers the PDF
    // viewer while both are visible. It must also stay the last of the five controls that
    // applyLayout moves to be created, because applyLayout takes a non-null scrollpic as proof
    // that the other four exist.
    scrollpic->setGeometry(platform::twipsRect(165, 450, 7020, 8115));

    Command1 = new QPushButton(QStringLiteral("Menu"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(platform::twipsRect(195, 180, 765, 225));
    Command1->setToolTip(QStringLiteral("Click Here For Menu Options"));

    // Stacking order, back to front.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Image7, Image3, Image4, Image6, Label3, Label4, Image1, Image2,
                                         Label2, Image5, Label1, Pdf1, scrollpic, Command1})
        w->raise();

    connect(Command1, &QPushButton::clicked, this, &ChartWindow::Command1_Click);
    connect(Image1, &ImageControl::clicked, this, &ChartWindow::Exit);
    connect(Image1, &ImageControl::mouseMoved, this, &ChartWindow::Image1_MouseMove);
    connect(Image2, &ImageControl::clicked, this, &ChartWindow::Minimise);
    connect(Image2, &ImageControl::mouseMoved, this, &ChartWindow::Image2_MouseMove);
    // The picture numbers do not follow the tab order: tab 1 is Image5, and tabs 2 to 4 are
    // Image3, Image4 and Image6. tabPicture holds the same mapping, so change both together.
    const std::array<std::pair<ClickLabel*, ImageControl*>, 4> tabs{
        {{Label1, Image5}, {Label2, Image3}, {Label3, Image4}, {Label4, Image6}}};
    for (int slot = 1; slot <= 4; ++slot) {
        // Caption and picture select the same tab. The slot is captured by value because the loop
        // variable is gone by the time a click arrives.
        connect(tabs[slot - 1].first, &ClickLabel::clicked, this, [this, slot] { SelectTab(slot); });
        connect(tabs[slot - 1].second, &ImageControl::clicked, this, [this, slot] { SelectTab(slot); });
    }
    connect(scrollpic, &platform::ScrollPic::zoomstep, this, &ChartWindow::scrollpic_zoomstep);
}

void ChartWindow::buildMenu() {
    menu = new QMenu(QStringLiteral("menu"), this);
    menu->setObjectName(QStringLiteral("menu"));
    // Adds one entry whose object name equals its member name. Only entries made checkable can
    // show a tick.
    auto entry = [this](QMenu* parent, const char* name, const char* caption, bool checkable = false) {
        QAction* a = parent->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        return a;
    };
    mnumin = entry(menu, "mnumin", "Minimise");
    mnusettings = entry(menu, "mnusettings", "Settings");
    mnutrans = entry(menu, "mnutrans", "Make Translucent", true);
    mnutitle = entry(menu, "mnutitle", "Toggle Title Bar off", true);
    menu->addSeparator()->setObjectName(QStringLiteral("mnu"));
    mnuload = entry(menu, "mnuload", "Load View");
    menu->addSeparator()->setObjectName(QStringLiteral("mnu2"));
    mnuzoomin = entry(menu, "mnuzoomin", "Zoom In", true);
    mnuzoomout = entry(menu, "mnuzoomout", "Zoom Out", true);
    mnuzoomreset = entry(menu, "mnuzoomreset", "Zoom Reset");
    mnubest = entry(menu, "mnubest", "Best Fit", true);
    menu->addSeparator()->setObjectName(QStringLiteral("mnu3"));
    mnuhelp = menu->addMenu(QStringLiteral("Help"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    // The submenu and the action that opens it are separate objects, so both get the name.
    mnuhelp->menuAction()->setObjectName(QStringLiteral("mnuhelp"));
    mnugeneral = entry(mnuhelp, "mnugeneral", "General Help");
    mnuonlinehelp = entry(mnuhelp, "mnuonlinehelp", "Farovane Online");
    mnuabout = entry(mnuhelp, "mnuabout", "About");
    menu->addSeparator()->setObjectName(QStringLiteral("mnu4"));
    mnutips = entry(menu, "mnutips", "Tips on Startup", true);
    // Ticked until Load has read the stored setting, which matches that setting's default of 1.
    mnutips->setChecked(true);
    mnuexit1 = entry(menu, "mnuexit1", "Exit");

    // Check marks are flipped by the handlers themselves, not by the menu.
    for (QAction* a : {mnutrans, mnutitle, mnuzoomin, mnuzoomout, mnubest, mnutips}) {
        // Qt flips a checkable action before it emits triggered, and this slot flips it back.
        // Slots run in the order they were connected, so this loop must stay ahead of the handler
        // connections below: the handlers then see the tick as it was before the click. setChecked
        // does not emit triggered, so there is no loop.
        connect(a, &QAction::triggered, this, [a](bool checked) { a->setChecked(!checked); });
    }
    connect(mnumin, &QAction::triggered, this, &ChartWindow::Minimise);
    // Settings, Load View and About are passed on as signals; this window does not open anything
    // for them itself.
    connect(mnusettings, &QAction::triggered, this, &ChartWindow::settingsRequested);
    connect(mnutrans, &QAction::triggered, this, &ChartWindow::mnutrans_Click);
    connect(mnutitle, &QAction::triggered, this, &ChartWindow::mnutitle_Click);
    connect(mnuload, &QAction::triggered, this, &ChartWindow::loadViewRequested);
    connect(mnuzoomin, &QAction::triggered, this, &ChartWindow::mnuzoomin_Click);
    connect(mnuzoomout, &QAction::triggered, this, &ChartWindow::mnuzoomout_Click);
    connect(mnuzoomreset, &QAction::triggered, this, &ChartWindow::mnuzoomreset_Click);
    connect(mnubest, &QAction::triggered, this, &ChartWindow::mnubest_Click);
    connect(mnugeneral, &QAction::triggered, this, &ChartWindow::mnugeneral_Click);
    connect(mnuonlinehelp, &QAction::triggered, this, &ChartWindow::mnuonlinehelp_Click);
    connect(mnuabout, &QAction::triggered, this, &ChartWindow::aboutRequested);
    connect(mnutips, &QAction::triggered, this, &ChartWindow::mnutips_Click);
    connect(mnuexit1, &QAction::triggered, this, &ChartWindow::Exit);
}

QString ChartWindow::defaultChartPath() const {
    return m_services.appFile(QStringLiteral("Charts/kneeboard.bmp"));
}

QString ChartWindow::onlinePageAddress() {
    return program_info::kOnlinePageAddress;
}

// Must run after construction, since it uses the menu entries and labels. The window is shown near
// the end, once the chart, the settings and the captions are in place, so its first paint already
// has them.
void ChartWindow::Load() {
    // 1. Tips at startup, from the per-user store; a value that is no whole number counts as 1.
    bool ok = false;
    const int tips = m_services.userStore
                         ->GetSetting(m_services.appName, QStringLiteral("Options"),
                                      QStringLiteral("Show Tips at Startup"), QStringLiteral("1"))
                         .trimmed()
                         .toInt(&ok);
    // A stored "0" clears the tick and "abc" is taken as 1 and sets it. Another whole number, such
    // as 2, matches neither branch and leaves the tick from buildMenu.
    const int tipsValue = ok ? tips : 1;
    if (tipsValue == 1)
        mnutips->setChecked(true);
    else if (tipsValue == 0)
        mnutips->setChecked(false);
    // 2. The default chart; when it is missing the viewer says so and the window still starts.
    showDefaultChart();
    // 3.
    m_state.sIniFile = m_services.appFile(QStringLiteral("farovane.ini"));
    // 4.
    QString translucent;
    m_settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("translucent"), translucent);
    // Only the exact text "0" hides the entry; an empty or different value leaves it visible.
    if (translucent == QLatin1String("0"))
        mnutrans->setVisible(false);
    // 5.
    m_settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("translucentvalue"),
                            m_state.sTransValue);
    // 6.
    Label1->setText(QStringLiteral("SID"));
    Label2->setText(QStringLiteral("STAR"));
    Label3->setText(QStringLiteral("APP1"));
    Label4->setText(QStringLiteral("APP2"));
    // 7.
    m_services.windows->SetWindowPos(this, platform::HWND_TOPMOST, 0, 0, kOuterWidth, kOuterHeight,
                                     platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
    m_loaded = true;
    // Started last among the settings steps, so the 300 ms button refresh begins only after the
    // window has been shown.
    Timer1->start();
    // 8.
    applyTitleOnLayout();
}

// A failed load reaches the catch before setPicture is called, so the viewer gets either the chart
// or the message. Exceptions not derived from std::exception still pass to the caller.
bool ChartWindow::showDefaultChart() {
    const QString path = defaultChartPath();
    try {
        scrollpic->setPicture(m_services.pictures->LoadPicture(path));
        return true;
    } catch (const std::exception&) {
        scrollpic->showMessage(QStringLiteral("The default chart could not be shown:\n%1").arg(path));
        return false;
    }
}

QString ChartWindow::tabCaption(int slot) const {
    return captionLabel(slot)->text();
}

void ChartWindow::setTabCaption(int slot, const QString& caption) {
    captionLabel(slot)->setText(caption);
}

void ChartWindow::setTranslucentOffered(bool offered) {
    mnutrans->setVisible(offered);
}

void ChartWindow::clearTipsCheck() {
    mnutips->setChecked(false);
}

// repaint() paints before it returns, whereas update() would wait for the event loop.
void ChartWindow::repaintNow() {
    repaint();
}

// Slots run from 1 to 4. A number outside that range falls into the default branch and gives tab 4
// rather than null, so callers can use the result unchecked.
ClickLabel* ChartWindow::captionLabel(int slot) const {
    switch (slot) {
    case 1:
        return Label1;
    case 2:
        return Label2;
    case 3:
        return Label3;
    default:
        return Label4;
    }
}

ImageControl* ChartWindow::tabPicture(int slot) const {
    switch (slot) {
    case 1:
        return Image5;
    case 2:
        return Image3;
    case 3:
        return Image4;
    default:
        return Image6;
    }
}

// Gives a null image when the file is missing or cannot be decoded; callers test isNull() and
// choose their own fallback.
QImage ChartWindow::loadOrEmpty(const QString& relativePath) {
    // Read from disk at every use: QImage, not QPixmap, whose cache would skip the read.
    return QImage(m_services.appFile(relativePath));
}

// ---- layouts ----

void ChartWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void ChartWindow::Form_Resize() {
    // The title bar entry's tick decides the layout. While the menu is not yet built the title-on
    // layout is used.
    applyLayout(mnutitle && mnutitle->isChecked());
}

// Ignores the tick on the title bar entry, as does applyTitleOffLayout; the next resize goes by
// the tick again.
void ChartWindow::applyTitleOnLayout() {
    applyLayout(false);
}

void ChartWindow::applyTitleOffLayout() {
    applyLayout(true);
}

// Places the background, both viewers and the two window buttons from the outer size. For 494 x
// 609 pixels at 15 units a pixel, W is 7410 and H is 9135, so with the title on the viewers become
// 6960 x 8055 units and the exit button starts at 6915.
void ChartWindow::applyLayout(bool titleOff) {
    if (!scrollpic)
        return;
    // W and H are the outer size, frame and title bar included, in the current unit.
    QMargins frame;
    // There is no window handle until the native window exists; the margins then stay zero. A
    // visible window for which Qt reports no frame is measured through X11 instead.
    if (QWindow* handle = windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull() && isVisible())
        frame = platform::x11::currentFrameExtents(this);
    const int W = (width() + frame.left() + frame.right()) * m_unitTwips;
    const int H = (height() + frame.top() + frame.bottom()) * m_unitTwips;
    // With a unit of 1 the layout constants are taken as pixels unchanged; otherwise results are
    // converted from twips. Sizes must therefore be scaled by m_unitTwips before the rules are
    // applied and converted back only after.
    auto px = [this](int v) { return m_unitTwips == 1 ? v : platform::twipsToPixels(v); };
    for (const chart_rules::Move& m : chart_rules::layoutMoves(W, H, titleOff)) {
        QWidget* w = nullptr;
        switch (m.control) {
        case chart_rules::Move::Image7:
            w = Image7;
            break;
        case chart_rules::Move::scrollpic:
            w = scrollpic;
            break;
        case chart_rules::Move::Pdf1:
            w = Pdf1;
            break;
        case chart_rules::Move::Image1:
            w = Image1;
            break;
        case chart_rules::Move::Image2:
            w = Image2;
            break;
        }
        // The two buttons keep their size; the zero width and height in their moves are
        // placeholders and must not reach setGeometry.
        if (!m.sizes) {
            w->move(px(m.left), px(m.top));
            continue;
        }
        // In pixel units a 609 pixel high window gives the viewers 609 - 1080 = -471, so they keep
        // their old geometry while the background is still resized.
        if (m.width < 0 || m.height < 0)
            continue; // this move cannot be done; the others still are
        w->setGeometry(px(m.left), px(m.top), px(m.width), px(m.height));
    }
}

// ---- window buttons and command menu ----

void ChartWindow::Command1_Click() {
    // Opens at the mouse pointer, not at the button, and returns at once; the chosen entry arrives
    // later through its triggered signal.
    menu->popup(QCursor::pos());
}

void ChartWindow::Minimise() {
    // Adds the minimised flag to the present state, so a maximised window is still maximised when
    // restored.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void ChartWindow::Exit() {
    // Goes through closeEvent, so this path and the window manager's close both announce the exit
    // there.
    close();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The flag is set before the signal goes out, so a slot that closes this window again does not
    // cause a second exitRequested.
    if (!m_exiting) {
        m_exiting = true;
        emit exitRequested();
    }
}

// A button picture file that is missing or no picture leaves the button with the picture it
// shows, so the button stays visible and usable.
void ChartWindow::Image1_MouseMove() {
    // The pressed-looking picture has no matching leave handler; Timer1_Timer puts the normal one
    // back.
    const QImage hover = loadOrEmpty(QStringLiteral("Images/exitdown.bmp"));
    if (!hover.isNull())
        Image1->setPicture(hover);
}

void ChartWindow::Image2_MouseMove() {
    const QImage hover = loadOrEmpty(QStringLiteral("Images/mindown.bmp"));
    if (!hover.isNull())
        Image2->setPicture(hover);
}

// Resets both buttons on each tick, so a hover picture lasts at most about 300 ms after the last
// mouse move. Unlike the hover handlers, a missing file here falls back to the built-in picture,
// so the button does not stay stuck on its hover look.
void ChartWindow::Timer1_Timer() {
    const QImage exitPicture = loadOrEmpty(QStringLiteral("Images/exit.bmp"));
    Image1->setPicture(exitPicture.isNull() ? builtin("exit.bmp") : exitPicture);
    const QImage minPicture = loadOrEmpty(QStringLiteral("Images/min.bmp"));
    Image2->setPicture(minPicture.isNull() ? builtin("min.bmp") : minPicture);
}

void ChartWindow::mnugeneral_Click() {
    m_services.shell->ShellExecuteA(nullptr, QStringLiteral("open"),
                                    m_services.appFile(QStringLiteral("readme.htm")), QString(), QString(),
                                    platform::SW_SHOWNORMAL);
}

void ChartWindow::mnuonlinehelp_Click() {
    m_services.shell->ShellExecuteA(nullptr, QStringLiteral("open"), onlinePageAddress(), QString(),
                                    QString(), platform::SW_SHOWNORMAL);
}

void ChartWindow::mnutips_Click() {
    QString value;
    // The tick read here is the one from before the click, thanks to the flip-back slot in
    // buildMenu. If it was on, Qt clears it, that slot sets it again, and this branch clears it
    // for good and stores "0", which Load reads at the next start.
    if (mnutips->isChecked()) {
        mnutips->setChecked(false);
        value = QStringLiteral("0");
    } else {
        mnutips->setChecked(true);
        value = QStringLiteral("1");
    }
    m_services.userStore->SaveSetting(m_services.appName, QStringLiteral("Options"),
                                      QStringLiteral("Show Tips at Startup"), value);
}
