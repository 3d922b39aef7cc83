#include "tip_of_the_day.h"

#include "file_test.h"
#include "frm_tip.h"
#include "services.h"
#include "tip_lines.h"
#include "tip_rules.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>

namespace {

const QString kSection = QStringLiteral("Options");
const QString kKey = QStringLiteral("Show Tips at Startup");

// Outer size of the window, frame and title bar included, in pixels.
constexpr int kOuterWidth = 361;
constexpr int kOuterHeight = 250;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file as bytes; nothing when it cannot be opened or a read fails (a read error
// is not taken for the end of the file).
std::optional<std::string> readAllBytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.constData(), "rb"));
    if (!file)
        return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(name.constData(), ec);
    // Read what the size says in one go, then on to the end in case the file has grown.
    std::size_t chunk = ec ? std::size_t(1) << 20 : static_cast<std::size_t>(size) + 1;
    std::string bytes;
    for (;;) {
        const std::size_t old = bytes.size();
        bytes.resize(old + chunk);
        const std::size_t n = std::fread(bytes.data() + old, 1, chunk, file.get());
        bytes.resize(old + n);
        if (n < chunk)
            break;
        chunk = std::size_t(1) << 20;
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

} // namespace

TipOfTheDay::TipOfTheDay(platform::Services& services, QAction* mnutips)
    : m_services(services), m_mnutips(mnutips) {}

TipOfTheDay::~TipOfTheDay() {
    // A window still open goes with the dialog, without calling back into it.
    if (m_window)
        m_window->disconnect(this);
}

QString TipOfTheDay::missingFileMessage() {
    const QString name = QLatin1String(kTipsFileName);
    return QStringLiteral("That the ") + name + QStringLiteral(" file was not found? ") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("Create a text file named ") + name +
           QStringLiteral(" using NotePad with 1 tip per line. ") +
           QStringLiteral("Then place it in the same directory as the application. ");
}

std::string_view TipOfTheDay::tipBytes(int position) const {
    if (position < 1 || static_cast<std::size_t>(position) > m_tipCount)
        return {};
    std::size_t index = static_cast<std::size_t>(position - 1);
    for (const TipLines& file : m_files) {
        if (index < file.size())
            return file[index];
        index -= file.size();
    }
    return {};
}

QString TipOfTheDay::tip(int position) const {
    const std::string_view bytes = tipBytes(position);
    // The tips file is text in the 8-bit code page, which is Latin-1 here: every byte is
    // one character.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void TipOfTheDay::open() {
    if (m_window)
        return;
    m_closedWindow.reset();
    m_window = std::make_unique<frmTip>();
    frmTip* w = m_window.get();
    connect(w->cmdOK, &QPushButton::clicked, this, &TipOfTheDay::cmdOK_Click);
    connect(w->cmdNextTip, &QPushButton::clicked, this, &TipOfTheDay::cmdNextTip_Click);
    // Runs whenever the box changes, by the user or by Load, and only then.
    connect(w->chkLoadTipsAtStartup, &QCheckBox::toggled, this, &TipOfTheDay::chkLoadTipsAtStartup_Click);
    // OK, Esc, Enter on OK, the close box and Load itself all end here.
    connect(w, &QDialog::finished, this, &TipOfTheDay::windowClosed);
    Form_Load();
}

void TipOfTheDay::Form_Load() {
    frmTip* w = m_window.get();
    // 1. Top-most at the screen origin and shown, not activated, before the setting is read.
    m_services.windows->SetWindowPos(w, platform::HWND_TOPMOST, 0, 0, kOuterWidth, kOuterHeight,
                                     platform::SWP_SHOWWINDOW | platform::SWP_NOACTIVATE);
    // 2.
    const int showTips = readShowTipsSetting();
    // 3. The window goes at once; it is destroyed only after this call, so the opener is safe.
    if (showTips == 0) {
        w->done(QDialog::Rejected);
        return;
    }
    // 4. A change of the box: its Click writes "1".
    w->chkLoadTipsAtStartup->setChecked(true);
    // 5.
    m_services.random->Randomize();
    // 6. and 7.
    if (!LoadTips(m_services.appFile(QLatin1String(kTipsFileName))))
        w->lblTipText->setText(missingFileMessage());
}

bool TipOfTheDay::LoadTips(const QString& sFile) {
    // 1.
    if (sFile.isEmpty())
        return false;
    // 2. A folder, a hidden file or anything but a plain file counts as missing.
    if (!platform::normalFileExists(sFile))
        return false;
    // 3. and 4. A file that cannot be read, or that does not fit into memory as tips, is
    // taken as missing: the program carries on with the tips it has.
    try {
        std::optional<std::string> bytes = readAllBytes(sFile);
        if (!bytes)
            return false;
        TipLines tips(std::move(*bytes));
        if (tips.size() > 0) {
            m_files.reserve(m_files.size() + 1); // may throw: then nothing is appended
            m_tipCount += tips.size();
            m_files.push_back(std::move(tips));
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // 5.
    ShowRandomTip();
    // 6.
    return true;
}

void TipOfTheDay::ShowRandomTip() {
    // 1.
    const double r = m_services.random->Rnd();
    // 2.
    m_currentTip = tip_rules::pickTipPosition(m_tipCount, r);
    // 3.
    DisplayCurrentTip();
}

void TipOfTheDay::DisplayCurrentTip() {
    if (m_tipCount == 0 || !m_window || m_currentTip < 1 ||
        static_cast<std::size_t>(m_currentTip) > m_tipCount)
        return;
    const std::string_view bytes = tipBytes(m_currentTip).substr(0, kMaxShownChars);
    m_window->lblTipText->setText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void TipOfTheDay::cmdOK_Click() {
    if (m_window)
        m_window->accept();
}

void TipOfTheDay::cmdNextTip_Click() {
    // The file is not read again and the generator not seeded again.
    ShowRandomTip();
}

void TipOfTheDay::chkLoadTipsAtStartup_Click() {
    if (!m_window)
        return;
    // 1.
    const bool checked = m_window->chkLoadTipsAtStartup->isChecked();
    m_services.userStore->SaveSetting(m_services.appName, kSection, kKey,
                                      checked ? QStringLiteral("1") : QStringLiteral("0"));
    // 2. and 3. Only what reads back counts; this never sets the check mark.
    if (readShowTipsSetting() == 0 && m_mnutips)
        m_mnutips->setChecked(false);
}

int TipOfTheDay::readShowTipsSetting() const {
    // A whole number, 1 when nothing is stored; a value that is no whole number counts as 1
    // (on), as it does for the chart window.
    bool ok = false;
    const int value =
        m_services.userStore->GetSetting(m_services.appName, kSection, kKey, QStringLiteral("1"))
            .trimmed()
            .toInt(&ok);
    return ok ? value : 1;
}

void TipOfTheDay::windowClosed() {
    // Closing destroys the window, but not inside the event that closed it.
    m_closedWindow = std::move(m_window);
    QTimer::singleShot(0, this, [this] { m_closedWindow.reset(); });
}
