#pragma once
// The tip of the day dialog: the tip list and current tip, which last the whole run, and the
// behaviour of its window frmTip, which is made anew at every opening.
#include <QObject>
#include <QPointer>
#include <QString>

#include "tip_lines.h"

#include <memory>
#include <string_view>
#include <vector>

class QAction;
class frmTip;

namespace platform {
struct Services;
}

class TipOfTheDay : public QObject {
    Q_OBJECT
  public:
    // The tips file in the application folder; the same name stands in the missing-file message.
    static constexpr const char* kTipsFileName = "tips";
    // At most this many characters of a tip go into the tip label, which cannot show more:
    // a huge tip is cut here rather than laid out whole.
    static constexpr int kMaxShownChars = 4096;

    // `mnutips` is the chart window's menu entry whose check mark the dialog clears; it may
    // be null, and may go away before the dialog does.
    TipOfTheDay(platform::Services& services, QAction* mnutips);
    ~TipOfTheDay() override;

    // Opens the window and runs its Load, then returns without waiting for it to close. The
    // Load may close the window again at once (tips at startup off): window() is then null.
    // While the window is open, open() does nothing.
    void open();

    // The open window, or null when it is closed.
    frmTip* window() const { return m_window.get(); }

    // Appends the tips of `sFile` to the tip list and shows a random one. False, with the
    // list unchanged, when the path is empty, names no normal file (missing, a folder, a
    // hidden file) or the file cannot be read.
    bool LoadTips(const QString& sFile);

    // Shows the current tip in the open window's tip label; nothing when the list is empty.
    void DisplayCurrentTip();

    // The tip list, positions counted from 1, and the position of the tip shown (0 until the
    // first pick).
    int tipCount() const { return static_cast<int>(m_tipCount); }
    QString tip(int position) const;
    int currentTip() const { return m_currentTip; }

    // The text the tip label shows when the tips file is missing.
    static QString missingFileMessage();

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdNextTip_Click();
    void chkLoadTipsAtStartup_Click();
    void ShowRandomTip();
    int readShowTipsSetting() const;
    std::string_view tipBytes(int position) const;
    void windowClosed();

    platform::Services& m_services;
    QPointer<QAction> m_mnutips;
    // The tip list: the tips of each file read, in reading order. They are held as the
    // file's bytes and turned into text (8-bit code page: Latin-1) when shown.
    std::vector<TipLines> m_files;
    std::size_t m_tipCount = 0;
    int m_currentTip = 0;
    std::unique_ptr<frmTip> m_window;
    // A closed window, destroyed once the event that closed it is over.
    std::unique_ptr<frmTip> m_closedWindow;
};
