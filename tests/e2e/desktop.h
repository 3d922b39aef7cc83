#pragma once
// What a user at the X display sees and does: the windows the X server and the window manager
// report (asked over our own X connection), the screen's pixels, and mouse and keyboard input
// sent with xdotool as real device events.
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>

struct xcb_connection_t;

class Desktop {
  public:
    using Window = std::uint32_t;

    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return m_connection != nullptr; }
    QSize screenSize() const;

    // --- windows ---
    // Top-level client windows of the process `pid`, as the window manager lists them.
    QList<Window> clientWindowsOf(qint64 pid) const;
    // A mapped client window of `pid` named `name` other than `except` (none: 0).
    Window findWindow(qint64 pid, const QString& name, Window except = 0) const;
    QString name(Window w) const; // _NET_WM_NAME, else WM_NAME
    Window transientFor(Window w) const;
    bool isViewable(Window w) const;
    bool exists(Window w) const;
    // The client area on the screen, and with the window manager's frame around it.
    QRect clientRect(Window w) const;
    QRect outerRect(Window w) const;
    QMargins frameExtents(Window w) const;
    Window activeWindow() const;
    // A CARDINAL property, or -1 when the window has none.
    qint64 cardinal(Window w, const char* property) const;
    // Viewable pop-up menus of `pid`: its override-redirect windows other than tooltips.
    QList<QRect> popupMenus(qint64 pid) const;
    bool compositorRunning() const;
    // Asks the window manager to close `w`, as its close box would.
    void requestClose(Window w);

    // --- input ---
    void click(QPoint screen);
    void click(Window w, QPoint client) { click(clientRect(w).topLeft() + client); }
    void key(const QStringList& keys);
    void key(const QString& key) { this->key(QStringList{key}); }
    void type(const QString& text);
    // Moves the pointer to the screen's bottom right corner, away from every window of the
    // program, so no tooltip or hover picture covers what a test looks at.
    void parkPointer();

    // --- pixels ---
    QImage grab(const QRect& screenRect) const;
    QImage grab(Window w, const QRect& clientRect) const {
        return grab(clientRect.translated(this->clientRect(w).topLeft()));
    }
    QColor pixel(Window w, QPoint client) const;

  private:
    std::uint32_t atom(const char* name) const;
    QByteArray property(Window w, const char* name, std::uint32_t type, int* format = nullptr) const;
    static void xdotool(const QStringList& args);

    xcb_connection_t* m_connection = nullptr;
    Window m_root = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    mutable std::map<std::string, std::uint32_t> m_atoms;
};
