/*
 * Drives the running program from outside: a step sends clicks or keys through Desktop to one of
 * the program's windows and then, where there is an effect to wait for, polls until it shows or
 * the time is up. Failures pass through fail(), which keeps the reason and gives the false that
 * callers hand up the chain. choose() works out its whole key sequence before it opens the menu,
 * so translucentOffered and zoomEnabled must match the menu by then. Both file dialog answers
 * share typeIntoFileDialog() and wait on the window it returns.
 */
#include "user.h"

#include "window_places.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPoll = 20;

// Tests the condition before the deadline, so it runs at least once even with a timeout of zero,
// and once more after the last wait. The condition may store what it found through its captures,
// as openMenu() does.
template <typename Condition> bool poll(int timeoutMs, Condition condition) {
    QDeadlineTimer deadline(ProgramRun::scaled(timeoutMs));
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(kPoll);
    }
}

} // namespace

// Keeps only the latest reason. A later success does not clear it, so problem() is meaningful only
// right after a step has failed.
bool User::fail(const QString& why) {
    m_problem = why;
    return false;
}

bool User::programUp() {
    if (!m_run.running())
        return fail(QStringLiteral("the program ended (exit code %1): %2")
                        .arg(m_run.exitCode())
                        .arg(QString::fromLocal8Bit(m_run.output().right(2000))));
    if (!m_desktop.isViewable(chart()))
        return fail(QStringLiteral("the chart window is not mapped"));
    return true;
}

bool User::openMenu(int* height) {
    if (!programUp())
        return false;
    // With a menu already up, the poll below would succeed at once without the click having opened
    // anything.
    const QList<QRect> before = m_desktop.popupMenus(m_run.pid());
    if (!before.isEmpty())
        return fail(QStringLiteral("a menu is already open"));
    m_desktop.click(chart(), places::centre(places::chart::menuButton()));
    QList<QRect> menus;
    const bool up = poll(5000, [&] {
        menus = m_desktop.popupMenus(m_run.pid());
        return !menus.isEmpty();
    });
    m_desktop.parkPointer();
    if (!up)
        return fail(QStringLiteral("the command menu did not pop up"));
    if (height)
        *height = menus.first().height();
    return true;
}

// A program that has ended counts as a closed menu. Exit takes the process down with its menu, and
// exitFromMenu() then checks the ending itself.
bool User::waitForMenuClosed() {
    if (!poll(5000, [&] { return m_desktop.popupMenus(m_run.pid()).isEmpty() || !m_run.running(); }))
        return fail(QStringLiteral("the menu stayed open"));
    return true;
}

bool User::choose(Entry entry) {
    // The entries above the help sub-menu, in menu order. An entry's index plus one is the number
    // of Down presses from a freshly opened menu: LoadView is fifth with MakeTranslucent on offer
    // and fourth without it.
    std::vector<Entry> walk{Entry::Minimise, Entry::Settings};
    if (translucentOffered)
        walk.push_back(Entry::MakeTranslucent);
    walk.insert(walk.end(), {Entry::ToggleTitleBar, Entry::LoadView});
    if (zoomEnabled)
        walk.insert(walk.end(), {Entry::ZoomIn, Entry::ZoomOut, Entry::ZoomReset, Entry::BestFit});
    const std::size_t help = walk.size();
    QStringList keys;
    if (entry == Entry::Exit) {
        keys << QStringLiteral("Up"); // the last entry, whatever the menu holds above it
    } else if (entry == Entry::TipsOnStartup) {
        keys << QStringLiteral("Up") << QStringLiteral("Up");
    } else if (entry == Entry::GeneralHelp || entry == Entry::FarovaneOnline || entry == Entry::About) {
        // One press more than the walk has entries lands on the help entry: ten with both flags
        // set (nine entries), five with neither.
        for (std::size_t i = 0; i <= help; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Right"); // opens the sub-menu on its first entry
        const int inHelp = entry == Entry::GeneralHelp ? 0 : entry == Entry::FarovaneOnline ? 1 : 2;
        for (int i = 0; i < inHelp; ++i)
            keys << QStringLiteral("Down");
    } else {
        std::size_t at = 0;
        while (at < walk.size() && walk[at] != entry)
            ++at;
        if (at == walk.size())
            return fail(QStringLiteral("that entry is not in the menu as it stands"));
        for (std::size_t i = 0; i <= at; ++i)
            keys << QStringLiteral("Down");
    }
    // The keys are complete before the menu opens, so an entry that is not on offer fails above
    // without leaving a menu open.
    keys << QStringLiteral("Return");
    if (!openMenu())
        return false;
    m_desktop.key(keys);
    return waitForMenuClosed();
}

bool User::exitFromMenu() {
    if (!choose(Entry::Exit))
        return false;
    if (!m_run.waitForExit(10000))
        return fail(QStringLiteral("the program did not end after Exit"));
    return true;
}

// Worked out from the window's present outer size at each call, so it follows a resize.
QRect User::viewerRect() const {
    return places::chart::viewer(m_desktop.outerRect(chart()).size());
}

// Slots 1 to 3 have their own captions; any other number clicks the fourth. True means only that
// the click was sent, not that the tab changed.
bool User::clickTab(int slot) {
    if (!programUp())
        return false;
    m_desktop.click(chart(), places::centre(places::chart::caption(slot)));
    m_desktop.parkPointer();
    return true;
}

void User::clickViewer(QPoint inViewer) {
    m_desktop.click(chart(), viewerRect().topLeft() + inViewer);
    m_desktop.parkPointer();
}

QColor User::viewerPixel(QPoint inViewer) const {
    return m_desktop.pixel(chart(), viewerRect().topLeft() + inViewer);
}

bool User::viewerShows(const QImage& picture) const {
    const QRect viewer = viewerRect();
    const QImage shot = m_desktop.grab(chart(), viewer);
    // A grid of points clear of the scroll bars.
    const int w = std::min(picture.width(), viewer.width() - 24);
    const int h = std::min(picture.height(), viewer.height() - 24);
    // Steps of a seventh give seven points each way: with h at 500 the step is 71 and y runs 4,
    // 75, up to 430. The colours must match exactly, since the picture is expected unscaled.
    for (int y = 4; y < h; y += h / 7)
        for (int x = 4; x < w; x += w / 7)
            if (shot.pixelColor(x, y).rgb() != picture.pixelColor(x, y).rgb())
                return false;
    return true;
}

Desktop::Window User::waitForWindow(const QString& name, int timeoutMs) {
    Desktop::Window found = 0;
    if (!poll(timeoutMs,
              [&] {
                  found = m_desktop.findWindow(m_run.pid(), name, chart());
                  // An ended program stops the wait early. The poll then returns true with nothing
                  // found, which is why found is tested again after it.
                  return found != 0 || !m_run.running();
              }) ||
        !found) {
        fail(QStringLiteral("no window \"%1\" came up").arg(name));
        return 0;
    }
    return found;
}

// A window that still exists but is no longer mapped counts as gone, so a dialog that is merely
// hidden passes.
bool User::waitUntilGone(Desktop::Window w, int timeoutMs) {
    if (!poll(timeoutMs, [&] { return !m_desktop.exists(w) || !m_desktop.isViewable(w); }))
        return fail(QStringLiteral("the window \"%1\" stayed open").arg(m_desktop.name(w)));
    return true;
}

bool User::focus(Desktop::Window w, QPoint clickAt) {
    // A negative x, as in the default point, means no click: the window is expected to get the
    // focus by itself.
    if (clickAt.x() >= 0) {
        m_desktop.click(w, clickAt);
        m_desktop.parkPointer();
    }
    if (!poll(5000, [&] { return m_desktop.activeWindow() == w; }))
        return fail(QStringLiteral("the window \"%1\" did not get the focus").arg(m_desktop.name(w)));
    return true;
}

bool User::answerFileDialog(const QString& title, const QString& path) {
    const Desktop::Window dialog = typeIntoFileDialog(title, path);
    return dialog && waitUntilGone(dialog);
}

bool User::answerSaveDialogReplacing(const QString& path) {
    const QString title = QStringLiteral("Save As");
    const Desktop::Window dialog = typeIntoFileDialog(title, path);
    if (!dialog)
        return false;
    // The question carries the file dialog's title.
    Desktop::Window question = 0;
    const bool asked = poll(10000, [&] {
        // Two windows now have the same title, so the question is told apart by not being the
        // dialog typed into.
        for (Desktop::Window w : m_desktop.clientWindowsOf(m_run.pid()))
            if (w != dialog && m_desktop.name(w) == title && m_desktop.isViewable(w))
                question = w;
        return question != 0;
    });
    if (!asked)
        return fail(QStringLiteral("the save dialog did not ask before replacing the file"));
    if (!focus(question))
        return false;
    m_desktop.key(QStringLiteral("alt+y"));
    return waitUntilGone(question) && waitUntilGone(dialog);
}

// Returns the dialog without waiting for it to close, because a save dialog may first ask about
// replacing a file. Returns 0 on failure, with the reason already set by the step that failed.
Desktop::Window User::typeIntoFileDialog(const QString& title, const QString& path) {
    const Desktop::Window dialog = waitForWindow(title);
    if (!dialog)
        return 0;
    // The file dialog takes the focus itself, with the cursor in its file name box.
    if (!focus(dialog))
        return 0;
    m_desktop.key(QStringLiteral("ctrl+a")); // over the name it offers
    m_desktop.type(path);
    m_desktop.key(QStringLiteral("Return"));
    return dialog;
}

void User::closeOtherWindows() {
    // Two presses, since the first may close only an open sub-menu.
    if (!m_desktop.popupMenus(m_run.pid()).isEmpty())
        m_desktop.key(QStringList{QStringLiteral("Escape"), QStringLiteral("Escape")});
    QList<Desktop::Window> windows = m_desktop.clientWindowsOf(m_run.pid());
    std::reverse(windows.begin(), windows.end());
    for (Desktop::Window w : windows) {
        // Checked anew for each window, because closing one may have taken others on the list with
        // it.
        if (w == chart() || !m_desktop.isViewable(w))
            continue;
        m_desktop.requestClose(w);
        // The result is ignored so that one stubborn window does not keep the rest open, though
        // its reason still ends up in problem().
        waitUntilGone(w, 3000);
    }
}

bool User::acknowledgeMessage() {
    const Desktop::Window box = waitForWindow(QStringLiteral("Farovane 2"));
    if (!box || !focus(box))
        return false;
    m_desktop.key(QStringLiteral("Return"));
    return waitUntilGone(box);
}
