#pragma once
// A user at the running program: opens the command menu with the Menu button and chooses
// entries with the keyboard, clicks tabs and buttons, answers file dialogs by typing a path,
// and looks at the screen. Every wait is bounded; a step that does not come about returns
// false and says why in problem().
#include "desktop.h"
#include "program_run.h"

#include <QColor>
#include <QString>

class User {
  public:
    enum class Entry {
        Minimise,
        Settings,
        MakeTranslucent,
        ToggleTitleBar,
        LoadView,
        ZoomIn,
        ZoomOut,
        ZoomReset,
        BestFit,
        GeneralHelp,
        FarovaneOnline,
        About,
        TipsOnStartup,
        Exit,
    };

    User(Desktop& desktop, ProgramRun& run) : m_desktop(desktop), m_run(run) {}

    // What the command menu offers now; the test keeps it as the program should have it, and
    // the keyboard walk through the menu depends on it (hidden and greyed entries are skipped).
    bool translucentOffered = true;
    bool zoomEnabled = true;

    Desktop::Window chart() const { return m_run.chartWindow(); }
    QString problem() const { return m_problem; }

    // Clicks the Menu button; true when the pop-up menu came up. `height` gets its height.
    bool openMenu(int* height = nullptr);
    bool waitForMenuClosed();
    bool choose(Entry entry);
    // Chooses Exit and waits for the program to end.
    bool exitFromMenu();

    bool clickTab(int slot);
    // Clicks at `client` in the chart window's viewer area (from the viewer's top-left).
    void clickViewer(QPoint inViewer);
    QRect viewerRect() const; // in the chart window's client coordinates
    QColor viewerPixel(QPoint inViewer) const;
    // The viewer shows `picture` at 100 percent from its top-left corner.
    bool viewerShows(const QImage& picture) const;

    // A window of the program other than the chart window, waited for (bounded).
    Desktop::Window waitForWindow(const QString& name, int timeoutMs = 10000);
    bool waitUntilGone(Desktop::Window w, int timeoutMs = 10000);
    // Waits until the window manager has given `w` the focus, clicking `clickAt` (client
    // coordinates) first when given, as a user clicks into a window to type into it.
    bool focus(Desktop::Window w, QPoint clickAt = QPoint(-1, -1));
    // In the file dialog named `title`: types `path` into the file name box and presses Return.
    bool answerFileDialog(const QString& title, const QString& path);
    // Waits for the program's message box (titled as the chart window), reads it and presses
    // Return.
    bool acknowledgeMessage();
    // The same in a save dialog naming a file that exists: says yes to replacing it.
    bool answerSaveDialogReplacing(const QString& path);

    // Closes an open menu and every window of the program but the chart window, the last
    // opened first (a file dialog before the settings dialog that opened it).
    void closeOtherWindows();

    // The program is still there: process running, chart window mapped.
    bool programUp();

  private:
    bool fail(const QString& why);
    Desktop::Window typeIntoFileDialog(const QString& title, const QString& path);

    Desktop& m_desktop;
    ProgramRun& m_run;
    QString m_problem;
};
