/*
 * Lets the user edit a chart window's tab captions, chart files, translucency settings and startup
 * view. showFor returns the dialog already open or builds one, and Form_Load then places it, shows
 * it and fills the controls. Edits stay in the controls until OK runs Command9_Click, which copies
 * them to the chart, stores the settings and shows the default chart; Cancel and Esc drop them.
 * Loading a view file also only fills the boxes, whereas saving one writes the file at once.
 */
#include "settings_dialog.h"

#include "chart_window.h"
#include "etched_line.h"
#include "scroll_pic.h"
#include "services.h"
#include "twips.h"
#include "views.h"
#include "wrapping_check_box.h"

#include "caption_frame.h"
#include "design_font.h"
#include "fixed_size.h"
#include <QAction>

#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int kDefaultLevel = 200;
// The slider's range. Form_Load clamps a stored level to the same bounds, so 90 becomes 150 and
// 300 becomes 255.
constexpr int kMinLevel = 150;
constexpr int kMaxLevel = 255;

// Surrounding spaces are ignored, so " 200 " gives 200. Empty text, "12.5" or a number too large
// for an int gives nothing, which lets Form_Load tell a missing value from 0.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// One description and its patterns, separated by a bar; the patterns themselves are separated by
// semicolons.
QString SettingsDialog::chartFilter() {
    return QStringLiteral("Supported Files - *.BMP; *.JPG; *.GIF; *.PDF)|*.BMP; *.JPG; *.GIF; *.PDF");
}

// Looks among the chart's direct children instead of keeping a pointer, which would dangle once a
// closed dialog has deleted itself. Returns null when none is open.
SettingsDialog* SettingsDialog::openDialog(ChartWindow& chart) {
    // A closed dialog may linger until its deferred deletion; it no longer counts.
    for (SettingsDialog* d : chart.findChildren<SettingsDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (!d->m_closing)
            return d;
    return nullptr;
}

// Keeps one open dialog per chart. A second call only raises it and does not run Form_Load again,
// so edits not yet confirmed survive.
SettingsDialog* SettingsDialog::showFor(ChartWindow& chart) {
    if (SettingsDialog* open = openDialog(chart)) {
        open->raise();
        return open;
    }
    auto* dialog = new SettingsDialog(chart); // owned by the chart window, deleted when closed
    dialog->Form_Load();
    return dialog;
}

SettingsDialog::SettingsDialog(ChartWindow& chart)
    // Top-most from the start: its native window is made early, to measure the frame, and a
    // dialog's flags cannot be changed on it afterwards without losing the state.
    : QDialog(&chart, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_chart(chart) {
    setObjectName(QStringLiteral("Form2"));
    // The dialog frees itself after closing, so a pointer obtained from showFor must not be used
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Settings"));
    setWindowIcon(QIcon(QStringLiteral(":/farovane/icon.png")));
    setFont(platform::designFont());
    // Client area at design: 8565 x 4350 twips.
    resize(platform::twipsToPixels(8565), platform::twipsToPixels(4350));
    buildControls();
}

SettingsDialog::~SettingsDialog() = default;

// Creates the controls at their design positions, given in twips relative to the parent: Frame1,
// Frame2 or the dialog itself. Qt's parent ownership frees them. The signals are connected last,
// so setting the initial states runs no handler.
void SettingsDialog::buildControls() {
    auto frame = [this](const char* name, const char* title, QRect geometry) {
        auto* g = new CaptionFrame(QLatin1String(title), this);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(geometry);
        return g;
    };
    Frame1 = frame("Frame1", "Views", platform::twipsRect(105, 120, 4785, 4125));
    Frame2 = frame("Frame2", "Display", platform::twipsRect(4920, 120, 3525, 3525));

    auto button = [](QWidget* parent, const char* name, const char* text, QRect geometry, const char* tip) {
        auto* b = new QPushButton(QLatin1String(text), parent);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        if (tip)
            b->setToolTip(QLatin1String(tip));
        // No default button: Enter presses nothing (a dialog's buttons are auto-default otherwise).
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto label = [](QWidget* parent, const char* text, QRect geometry) {
        auto* l = new QLabel(QLatin1String(text), parent);
        l->setGeometry(geometry);
        return l;
    };
    auto textBox = [](QWidget* parent, const char* name, QRect geometry, bool readOnly) {
        auto* t = new QLineEdit(parent);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(geometry);
        t->setReadOnly(readOnly);
        t->setMaxLength(std::numeric_limits<int>::max()); // captions and paths have no length limit
        return t;
    };

    Command9 = button(this, "Command9", "OK", platform::twipsRect(6705, 3840, 780, 345), nullptr);
    Command8 = button(this, "Command8", "Cancel", platform::twipsRect(7590, 3840, 855, 345), nullptr);

    label(Frame1, "Tab 1 Label:", platform::twipsRect(150, 225, 1005, 210));
    Text1 = textBox(Frame1, "Text1", platform::twipsRect(1215, 195, 1065, 285), false);
    label(Frame1, "File/Path", platform::twipsRect(150, 585, 975, 225));
    Text2 = textBox(Frame1, "Text2", platform::twipsRect(1215, 570, 2865, 285), true);
    Command1 = button(Frame1, "Command1", "...", platform::twipsRect(4200, 585, 420, 240), "Browse");
    label(Frame1, "Tab 2 Label:", platform::twipsRect(135, 960, 1005, 210));
    Text3 = textBox(Frame1, "Text3", platform::twipsRect(1200, 945, 1065, 285), false);
    label(Frame1, "File/Path", platform::twipsRect(135, 1335, 975, 225));
    Text4 = textBox(Frame1, "Text4", platform::twipsRect(1185, 1305, 2865, 285), true);
    Command2 = button(Frame1, "Command2", "...", platform::twipsRect(4185, 1335, 420, 240), "Browse");
    label(Frame1, "Tab 3 Label:", platform::twipsRect(105, 1725, 1005, 210));
    Text5 = textBox(Frame1, "Text5", platform::twipsRect(1170, 1695, 1065, 285), false);
    label(Frame1, "File/Path", platform::twipsRect(105, 2085, 975, 225));
    Text6 = textBox(Frame1, "Text6", platform::twipsRect(1170, 2070, 2865, 285), true);
    Command3 = button(Frame1, "Command3", "...", platform::twipsRect(4155, 2085, 420, 240), "Browse");
    label(Frame1, "Tab 4 Label:", platform::twipsRect(105, 2475, 1005, 210));
    Text7 = textBox(Frame1, "Text7", platform::twipsRect(1170, 2445, 1065, 285), false);
    label(Frame1, "File/Path", platform::twipsRect(105, 2835, 975, 225));
    Text8 = textBox(Frame1, "Text8", platform::twipsRect(1170, 2820, 2865, 285), true);
    Command4 = button(Frame1, "Command4", "...", platform::twipsRect(4155, 2835, 420, 240), "Browse");
    // Spans x 120 to 4560 at y 3360, which sets the startup view apart from the four tab slots
    // above it.
    separator1 = new EtchedLine(Frame1, 120, 4560, 3360);
    separator1->setObjectName(QStringLiteral("separator1"));
    Label10 = label(Frame1, "Startup View:", platform::twipsRect(120, 3600, 1095, 255));
    Label10->setObjectName(QStringLiteral("Label10"));
    Text9 = textBox(Frame1, "Text9", platform::twipsRect(1200, 3600, 2775, 285), true);
    Text9->setToolTip(QStringLiteral("Delete clears the startup view"));
    Text9->setContextMenuPolicy(Qt::CustomContextMenu);
    // A read-only line edit does not act on Delete, so eventFilter has to catch the key before the
    // box sees it.
    Text9->installEventFilter(this);
    Command11 = button(Frame1, "Command11", "...", platform::twipsRect(4200, 3600, 375, 255), "Browse");

    Check2 = new WrappingCheckBox(QStringLiteral("Allow \"Make Translucent\" option in menu (2000/XP only)"),
                                  Frame2);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(platform::twipsRect(225, 360, 3030, 585));
    // Not yet connected to Check2_Click; the slider starts enabled anyway, which matches a ticked
    // box.
    Check2->setChecked(true);
    Slider1 = new QSlider(Qt::Horizontal, Frame2);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(platform::twipsRect(240, 1080, 3135, 375));
    // The range has to come before the value: a new slider runs from 0 to 99 and would cut the
    // default of 200 down to 99.
    Slider1->setRange(kMinLevel, kMaxLevel);
    Slider1->setValue(kDefaultLevel);
    Slider1->setSingleStep(10);
    Slider1->setPageStep(50);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    Command10 =
        button(Frame2, "Command10", "Reset to Default", platform::twipsRect(720, 1800, 2160, 375), nullptr);
    separator2 = new EtchedLine(Frame2, 720, 2880, 2400);
    separator2->setObjectName(QStringLiteral("separator2"));
    Command7 = button(Frame2, "Command7", "SAVE VIEWS", platform::twipsRect(720, 2520, 2160, 390), nullptr);
    Command6 = button(Frame2, "Command6", "LOAD VIEWS", platform::twipsRect(720, 3000, 2175, 390), nullptr);

    // Tab order is set explicitly because it differs from the order of creation: Cancel comes
    // before OK, and both come before the controls of Frame2. A new control that takes focus needs
    // a place in this list.
    QWidget* focusOrder[] = {Text1,  Text2,     Command1, Text3, Text4,     Command2, Text5,
                             Text6,  Command3,  Text7,    Text8, Command4,  Command8, Command9,
                             Check2, Command10, Slider1,  Text9, Command11, Command7, Command6};
    // Links neighbours, so the 21 entries give 20 calls; the bound keeps i + 1 inside the array.
    for (std::size_t i = 0; i + 1 < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i], focusOrder[i + 1]);

    connect(Command1, &QPushButton::clicked, this, &SettingsDialog::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &SettingsDialog::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &SettingsDialog::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &SettingsDialog::Command4_Click);
    connect(Command6, &QPushButton::clicked, this, &SettingsDialog::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &SettingsDialog::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &SettingsDialog::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &SettingsDialog::Command9_Click);
    connect(Command10, &QPushButton::clicked, this, &SettingsDialog::Command10_Click);
    connect(Command11, &QPushButton::clicked, this, &SettingsDialog::Command11_Click);
    // toggled comes exactly when the state changes, whoever changes it.
    connect(Check2, &QCheckBox::toggled, this, &SettingsDialog::Check2_Click);
    // Emitted only because Text9's context menu policy was set to CustomContextMenu above.
    connect(Text9, &QWidget::customContextMenuRequested, this, &SettingsDialog::showText9Menu);
}

// Slots run from 1 to 4 and captions sit in the odd-numbered boxes, so slot 2 is Text3. Any other
// number ends up at slot 4's box, so callers must stay within the range.
QLineEdit* SettingsDialog::captionBox(int slot) const {
    switch (slot) {
    case 1:
        return Text1;
    case 2:
        return Text3;
    case 3:
        return Text5;
    default:
        return Text7;
    }
}

// Counterpart of captionBox with the even-numbered boxes: slot 2 is Text4. The same range applies.
QLineEdit* SettingsDialog::pathBox(int slot) const {
    switch (slot) {
    case 1:
        return Text2;
    case 2:
        return Text4;
    case 3:
        return Text6;
    default:
        return Text8;
    }
}

// Runs once per dialog, straight after construction. It overrides the design states set by
// buildControls only where the stored values are usable.
void SettingsDialog::Form_Load() {
    platform::Services& services = m_chart.services();
    Module1& state = m_chart.state();
    // 1. QDialog centres itself over its parent when shown unless told it has been placed.
    setAttribute(Qt::WA_Moved);
    platform::fixOuterSize(this, kOuterWidth, kOuterHeight); // a fixed single border: not resizable
    // Neither SWP_NOMOVE nor SWP_NOSIZE is given, so the position 0, 0 and the outer size both
    // take effect. This call also shows the dialog, leaving activation where it was.
    services.windows->SetWindowPos(this, platform::HWND_TOPMOST, 0, 0, kOuterWidth, kOuterHeight,
                                   platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
    // 2. The present captions, and the present chart files, so that OK keeps what the user
    // leaves alone.
    for (int slot = 1; slot <= 4; ++slot) {
        captionBox(slot)->setText(m_chart.tabCaption(slot));
        pathBox(slot)->setText(state.chartFile(slot));
    }
    // 3.
    state.sIniFile = services.appFile(QStringLiteral("farovane.ini"));
    // 4. Only 0 and 1 are states of the check box; anything else keeps the design state.
    QString value;
    m_chart.settingsFile().GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("translucent"), value);
    // A stored 0 unticks the box and, through toggled, disables the slider. A stored 1 is the
    // state the box already has, so no signal follows.
    if (const std::optional<int> offered = wholeNumber(value); offered == 0 || offered == 1)
        Check2->setChecked(*offered == 1);
    // 5. A level outside the slider's range is brought into it; no number keeps the design state.
    m_chart.settingsFile().GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("translucentvalue"),
                                        value);
    if (const std::optional<int> level = wholeNumber(value))
        Slider1->setValue(std::clamp(*level, kMinLevel, kMaxLevel));
    // The startup view as stored.
    Text9->setText(views::storedStartupView(services));
    // The view dialogs are given this name to start from; until another view file is used it is
    // the startup view's.
    m_viewFileName = Text9->text();
}

// The order matters. ApplyViews comes before showDefaultChart, so the chart's state already holds
// the new files by then, and the settings are written first, so a chart that fails to load does
// not lose them. The slider's level is stored even when the box is unticked and the slider
// disabled. accept() stays last because it closes the dialog and starts its deletion.
void SettingsDialog::Command9_Click() {
    platform::Services& services = m_chart.services();
    Module1& state = m_chart.state();
    // 1.
    m_chart.scrollpic->redraw();
    // 2.
    state.sTransValue = QString::number(Slider1->value());
    // 3.
    m_chart.setTranslucentOffered(Check2->isChecked());
    // 4.
    m_chart.repaintNow();
    // 5.
    ApplyViews();
    // 6.
    state.sIniFile = services.appFile(QStringLiteral("farovane.ini"));
    // 7.
    m_chart.settingsFile().SetINI(QStringLiteral("SETTINGS"), QStringLiteral("translucent"),
                                  Check2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // 8.
    m_chart.settingsFile().SetINI(QStringLiteral("SETTINGS"), QStringLiteral("translucentvalue"),
                                  QString::number(Slider1->value()));
    // The startup view, kept per user.
    views::storeStartupView(services, Text9->text());
    // 9. When the default chart cannot be loaded the viewer says so; the dialog still closes.
    m_chart.showDefaultChart();
    // 10.
    m_chart.scrollpic->redraw();
    // 11.
    accept();
}

// Hands over the boxes exactly as they stand, empty ones included, so a caption the user cleared
// is passed on as empty text. Only OK calls this.
void SettingsDialog::ApplyViews() {
    for (int slot = 1; slot <= 4; ++slot)
        m_chart.setTabCaption(slot, captionBox(slot)->text());
    for (int slot = 1; slot <= 4; ++slot)
        m_chart.state().chartFile(slot) = pathBox(slot)->text();
}

// Nothing has to be undone: captions, paths and levels edited here have not reached the chart.
// View files already saved stay on disk.
void SettingsDialog::Command8_Click() {
    reject();
}

// OK, Cancel and the title bar's close button all end here. The flag is set before the base call,
// which hides the dialog and emits its signals, so a showFor made from one of those slots builds a
// new dialog instead of returning this one.
void SettingsDialog::done(int result) {
    m_closing = true;
    QDialog::done(result);
}

// QDialog would answer Esc by calling reject() directly; going through the button keeps a single
// path for cancelling. Other keys are left to QDialog.
void SettingsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        Command8->click(); // Esc presses Cancel
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsDialog::Command1_Click() {
    browseForSlot(1);
}
void SettingsDialog::Command2_Click() {
    browseForSlot(2);
}
void SettingsDialog::Command3_Click() {
    browseForSlot(3);
}
void SettingsDialog::Command4_Click() {
    browseForSlot(4);
}

// The four browse buttons share CommonDialog2, so a file chosen for slot 1 is the name handed to
// the dialog when slot 3 is browsed next. The choice only fills the path box; the chart gets it
// with OK.
void SettingsDialog::browseForSlot(int slot) {
    // 1.
    CommonDialog2.Filter = chartFilter();
    // 2. and 3. A failure of the file-open dialog leaves the path box as it was.
    try {
        // Without a choice, both the remembered name and the path box stay as they were.
        if (const std::optional<QString> chosen = m_chart.services().fileDialogs->openFile(
                this, CommonDialog2.Filter, CommonDialog2.FileName)) {
            CommonDialog2.FileName = *chosen;
            pathBox(slot)->setText(CommonDialog2.FileName);
        }
    } catch (...) {
    }
}

// Follows the toggled signal rather than a click, so it also runs when Form_Load or
// Command10_Click changes the box. A disabled slider keeps its value.
void SettingsDialog::Check2_Click() {
    Slider1->setEnabled(Check2->isChecked());
}

// Touches only the controls; the default level reaches the chart and the settings file with OK.
void SettingsDialog::Command10_Click() {
    // 1. Its click enables the slider when it was unchecked.
    Check2->setChecked(true);
    // 2.
    Slider1->setValue(kDefaultLevel);
}

// ---- views ----

View SettingsDialog::viewInBoxes() const {
    // Slots count from 1 and the arrays from 0, so slot 3, that is Text5 and Text6, goes to index
    // 2. The text is stored as UTF-8, which Command6_Click reads back with fromStdString.
    View view;
    for (int slot = 1; slot <= 4; ++slot) {
        view.captions[slot - 1] = captionBox(slot)->text().toStdString();
        view.paths[slot - 1] = pathBox(slot)->text().toStdString();
    }
    return view;
}

// Saves what the boxes show now, including edits not yet confirmed with OK.
void SettingsDialog::Command7_Click() {
    platform::Services& services = m_chart.services();
    const std::optional<QString> chosen =
        services.fileDialogs->saveFile(this, views::fileFilter(), m_viewFileName);
    // saveView runs only when a file was chosen, and the remembered name changes only when saving
    // succeeded.
    if (chosen && views::saveView(services, this, *chosen, viewInBoxes()))
        m_viewFileName = *chosen;
}

// Both ways to fail are dealt with before the first box is changed, so a cancelled or unreadable
// choice leaves all eight boxes alone. The startup view is not affected.
void SettingsDialog::Command6_Click() {
    platform::Services& services = m_chart.services();
    const std::optional<QString> chosen =
        services.fileDialogs->openFile(this, views::fileFilter(), m_viewFileName);
    if (!chosen)
        return;
    const std::optional<View> view = views::readView(services, this, *chosen);
    if (!view)
        return;
    m_viewFileName = *chosen;
    // Replaces every caption and path, so an empty entry in the view empties its box.
    for (int slot = 1; slot <= 4; ++slot) {
        captionBox(slot)->setText(QString::fromStdString(view->captions[slot - 1]));
        pathBox(slot)->setText(QString::fromStdString(view->paths[slot - 1]));
    }
}

// The view is read only as a test and its content is dropped: Text9 receives the path, while the
// caption and path boxes keep theirs. The path is stored when OK is pressed.
void SettingsDialog::Command11_Click() {
    platform::Services& services = m_chart.services();
    const std::optional<QString> chosen =
        services.fileDialogs->openFile(this, views::fileFilter(), m_viewFileName);
    // Only a file that reads as a view becomes the startup view.
    if (!chosen || !views::readView(services, this, *chosen))
        return;
    m_viewFileName = *chosen;
    Text9->setText(*chosen);
}

// Serves both the keys caught by eventFilter and the menu entry. Only the box is emptied; the
// stored startup view stays until OK writes the empty text, and m_viewFileName is kept.
void SettingsDialog::clearStartupView() {
    Text9->clear();
}

// Returning true consumes the key, so the line edit never receives it. Backspace counts as Delete
// here, and everything else goes on to QDialog.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text9 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            clearStartupView();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Extends the line edit's standard menu, which the caller has to free. popup() returns while the
// menu is still open, so it cannot be deleted here; WA_DeleteOnClose does that once it closes.
void SettingsDialog::showText9Menu(const QPoint& pos) {
    QMenu* menu = Text9->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("Text9Menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Clear Startup View"));
    clear->setObjectName(QStringLiteral("clearStartupView"));
    clear->setEnabled(!Text9->text().isEmpty());
    connect(clear, &QAction::triggered, this, &SettingsDialog::clearStartupView);
    // The position arrives in Text9's own coordinates, but popup expects screen coordinates.
    menu->popup(Text9->mapToGlobal(pos));
}
