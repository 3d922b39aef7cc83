#include "about_box.h"

#include "file_test.h"
#include "program_info.h"
#include "services.h"
#include "twips.h"
#include "x11_support.h"

#include "design_font.h"
#include "fixed_size.h"
#include <QCursor>

#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <stdexcept>

namespace {

const QColor kCyan(0, 255, 255);

QFont labelFont(bool bold) {
    return platform::designFont(bold);
}

// The registry values that name the system-information program, in the order they are tried.
const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kSysInfoValue = QStringLiteral("PATH");
const QString kSysInfoFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kSysInfoFolderValue = QStringLiteral("MSINFO");
const QString kSysInfoProgram = QStringLiteral("/MSINFO32.EXE");

// Closes an opened key on every way out, an exception included.
class OpenedKey {
  public:
    explicit OpenedKey(platform::Registry& registry) : m_registry(registry) {}
    ~OpenedKey() {
        if (m_key)
            m_registry.RegCloseKey(m_key);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    platform::HKEY* out() { return &m_key; }
    platform::HKEY get() const { return m_key; }

  private:
    platform::Registry& m_registry;
    platform::HKEY m_key = 0;
};

} // namespace

const QString frmAbout::kDescription = QStringLiteral(
    "Farovane 2 is a small \u2018stand-alone\u2019 Windows utility for Flight Simulators allowing a "
    "number of airport charts to be stored and available on screen whilst still flying.");
const QString frmAbout::kSysInfoUnavailable =
    QStringLiteral("System Information Is Unavailable At This Time");

frmAbout::frmAbout(platform::Services& services) : m_services(services) {
    setObjectName(QStringLiteral("frmAbout"));
    // Fixed dialog border: title bar with its close button, no minimise or maximise button.
    // A normal window rather than a dialog window: window managers hand a new dialog of the
    // focused program the focus, and the box must come up without taking it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About MyApp"));
    setWindowIcon(QIcon(QStringLiteral(":/farovane/icon.png")));
    // Client area at design: 5850 x 3630 twips, and a fixed border: the user cannot resize it.
    setFixedSize(platform::twipsToPixels(5850), platform::twipsToPixels(3630));
    buildControls();
}

frmAbout::~frmAbout() = default;

void frmAbout::buildControls() {
    auto label = [this](const char* name, QRect geometry, const QString& caption, bool bold) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setFont(labelFont(bold));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kCyan);
        l->setPalette(p);
        return l; // no background of its own: the background picture shows through
    };

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(platform::twipsRect(0, 0, 5820, 3615));
    Image1->setPixmap(QPixmap(QStringLiteral(":/farovane/background.bmp")));
    Image1->setScaledContents(true);

    lblVersion =
        label("lblVersion", platform::twipsRect(1050, 780, 3885, 225), QStringLiteral("Version"), false);

    auto rule = [this](int index, int top, int thickness, QColor colour) {
        auto* line = new QWidget(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setProperty("index", index);
        const int left = platform::twipsToPixels(90);
        line->setGeometry(left, platform::twipsToPixels(top), platform::twipsToPixels(5669) - left,
                          thickness);
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, colour);
        line->setPalette(p);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        Line1[index] = line;
    };
    rule(0, 2464, 2, QColor(255, 255, 255));

    lblTitle = label("lblTitle", platform::twipsRect(1050, 240, 3885, 480),
                     QStringLiteral("Application Title"), false);
    lblDescription = label("lblDescription", platform::twipsRect(1050, 1125, 4005, 690), kDescription, false);
    rule(1, 2445, 1, QColor(128, 128, 128));
    Label1 = label("Label1", platform::twipsRect(240, 2760, 2415, 255), program_info::kCreditLine1, false);
    Label2 = label("Label2", platform::twipsRect(240, 3000, 2415, 255), program_info::kCreditLine2, false);

    // The icon at its own size in the top left corner of a box with a single-line border.
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(platform::twipsRect(240, 240, 540, 540));
    Image2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image2->setLineWidth(1);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(QPixmap(QStringLiteral(":/farovane/icon.png")));
    QPalette framePalette = Image2->palette();
    framePalette.setColor(QPalette::WindowText, Qt::black);
    Image2->setPalette(framePalette);

    Label3 =
        label("Label3", platform::twipsRect(2640, 1800, 1815, 255), program_info::kWebSiteAddress, false);
    Label4 = label("Label4", platform::twipsRect(1080, 1800, 1575, 255), QStringLiteral("Visit my Website:"),
                   true);
    Label5 = label("Label5", platform::twipsRect(1080, 2040, 2175, 255),
                   QStringLiteral("Any Comments Email Me:"), true);
    Label6 = label("Label6", platform::twipsRect(3240, 2040, 1815, 255), program_info::kContactEmailAddress,
                   false);

    // Made in tab order: OK first, then System Info.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(platform::twipsRect(4245, 2625, 1260, 345));
    cmdOK->setDefault(true); // Enter; Esc closes the dialog as its cancel button
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(platform::twipsRect(4260, 3075, 1245, 345));

    // Stacking order, back to front (the buttons always in front).
    for (QWidget* w : std::initializer_list<QWidget*>{Image1, lblVersion, Line1[0], lblTitle, lblDescription,
                                                      Line1[1], Label1, Label2, Image2, Label3, Label4,
                                                      Label5, Label6, cmdSysInfo, cmdOK})
        w->raise();

    // Only the custom pointer marks the links: a pointing hand with its hot spot at the fingertip.
    const QCursor hand(QPixmap(QStringLiteral(":/farovane/hand.png")), 12, 1);
    for (QLabel* link : {Label3, Label6}) {
        link->setCursor(hand);
        link->installEventFilter(this);
    }

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::showEvent(QShowEvent* event) {
    // Not QDialog's: it would centre the box on the screen, and Load has placed it.
    QWidget::showEvent(event);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Label3 && watched != Label6)
        return QDialog::eventFilter(watched, event);
    // A click: the left button goes down and comes up again over the same link.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressedLink = watched;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_pressedLink == watched) {
            m_pressedLink = nullptr;
            if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
                if (watched == Label3)
                    Label3_Click();
                else
                    Label6_Click();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::Load() {
    // The box stays out of the taskbar; this must be on the window before it is first shown.
    platform::x11::skipTaskbar(this);
    platform::fixOuterSize(this, kOuterWidth, kOuterHeight);
    // 1.
    m_services.windows->SetWindowPos(this, platform::HWND_TOPMOST, 0, 0, kOuterWidth, kOuterHeight,
                                     platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
    // 2.
    setWindowTitle(QStringLiteral("About ") + program_info::kApplicationTitle);
    // 3.
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(program_info::kVersionMajor)
                            .arg(program_info::kVersionMinor)
                            .arg(program_info::kVersionRevision));
    // 4.
    lblTitle->setText(program_info::kApplicationTitle);
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

void frmAbout::Label3_Click() {
    m_services.shell->ShellExecuteA(nullptr, QStringLiteral("open"), program_info::kWebSiteAddress, QString(),
                                    QString(), platform::SW_SHOWNORMAL);
}

void frmAbout::Label6_Click() {
    m_services.shell->ShellExecuteA(nullptr, QStringLiteral("open"),
                                    QStringLiteral("mailto:") + program_info::kContactEmailAddress, QString(),
                                    QString(), platform::SW_SHOWNORMAL);
}

void frmAbout::StartSysInfo() {
    // 1. One failure path for every step below, the registry reads, file test and start included.
    QString SysInfoPath;
    try {
        // 2.
        if (!GetKeyValue(platform::HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, SysInfoPath)) {
            // 3.
            if (!GetKeyValue(platform::HKEY_LOCAL_MACHINE, kSysInfoFolderKey, kSysInfoFolderValue,
                             SysInfoPath))
                throw std::runtime_error("no system-information program in the registry");
            // 4.
            if (!platform::normalFileExists(SysInfoPath + kSysInfoProgram))
                throw std::runtime_error("no system-information program in its folder");
            SysInfoPath += kSysInfoProgram;
        }
        // 5.
        m_services.programs->Shell(SysInfoPath);
        return;
    } catch (const std::exception&) {
        // 6.
        m_services.messageBoxes->MsgBox(this, kSysInfoUnavailable, program_info::kApplicationTitle);
    }
}

bool frmAbout::GetKeyValue(platform::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                           QString& KeyVal) {
    platform::Registry& registry = *m_services.registry;
    OpenedKey hKey(registry);
    // 1. Read rights are all this lookup needs; asking for write rights too would fail for
    //    every user who may not write the machine's keys.
    long rc =
        registry.RegOpenKeyExA(KeyRoot, KeyName.toLocal8Bit().constData(), 0, platform::KEY_READ, hKey.out());
    if (rc != platform::ERROR_SUCCESS) {
        KeyVal.clear(); // 6.
        return false;
    }
    // 2.
    std::array<unsigned char, 1024> tmpVal{};
    unsigned KeyValSize = tmpVal.size();
    unsigned KeyValType = 0;
    // 3.
    rc = registry.RegQueryValueExA(hKey.get(), SubKeyRef.toLocal8Bit().constData(), nullptr, &KeyValType,
                                   tmpVal.data(), &KeyValSize);
    if (rc != platform::ERROR_SUCCESS) {
        KeyVal.clear(); // 6.
        return false;
    }
    // 4. A string's terminating NUL is dropped; data stored without one is taken whole. A size
    //    of 0 leaves no last byte to look at.
    if (KeyValSize == 0)
        throw std::runtime_error("registry value of size 0");
    if (KeyValSize > tmpVal.size()) {
        KeyVal.clear(); // a registry that claims more than it may give
        return false;
    }
    const unsigned n = tmpVal[KeyValSize - 1] == 0 ? KeyValSize - 1 : KeyValSize;
    const QByteArray text(reinterpret_cast<const char*>(tmpVal.data()), n);
    // 5. The key is closed on the way out.
    if (KeyValType == platform::REG_SZ)
        KeyVal = QString::fromLocal8Bit(text);
    return true;
}
