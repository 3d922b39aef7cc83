#pragma once
// The about box frmAbout: the application's title, version, description, web-site and e-mail
// links and credit lines, and the button that starts the system-information program.
#include "registry.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

namespace platform {
struct Services;
}

class frmAbout : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kOuterWidth = 395; // pixels, frame and title bar included
    static constexpr int kOuterHeight = 267;

    // The description under the title, with its typographic quotes.
    static const QString kDescription;
    // The one message when the system-information program cannot be started.
    static const QString kSysInfoUnavailable;

    explicit frmAbout(platform::Services& services);
    ~frmAbout() override;

    // Places and shows the box and fills in its title and version texts.
    void Load();

    // --- handlers ---
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label3_Click();
    void Label6_Click();

    // Starts the system-information program found through the registry, or says it is
    // unavailable.
    void StartSysInfo();
    // Reads the string value `SubKeyRef` of the key `KeyName` below `KeyRoot` into `KeyVal`;
    // a value of another type leaves `KeyVal` as it was. False, with `KeyVal` empty, when the
    // value cannot be read; throws std::runtime_error for a value of size 0.
    bool GetKeyValue(platform::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                     QString& KeyVal);

    // Controls, by their design names (also their objectName).
    QLabel* Image1 = nullptr; // background
    QLabel* Image2 = nullptr; // the program's icon
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr; // web-site link
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr; // e-mail link
    QLabel* Label1 = nullptr; // credit lines
    QLabel* Label2 = nullptr;
    std::array<QWidget*, 2> Line1{}; // the etched rule: index 1 grey above, index 0 white below
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();

    platform::Services& m_services;
    QObject* m_pressedLink = nullptr; // the link label a left button went down on
};
