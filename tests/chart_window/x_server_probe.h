#pragma once
// What the X server itself reports about a window, read over a connection of its own, so a
// test never sees Qt's idea of the window instead of the server's.
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

class XServerProbe {
  public:
    XServerProbe();
    ~XServerProbe();
    XServerProbe(const XServerProbe&) = delete;
    XServerProbe& operator=(const XServerProbe&) = delete;

    bool connected() const { return m_connection != nullptr; }

    // The client area in screen coordinates.
    QRect clientRect(quintptr window);
    // The window manager's _NET_FRAME_EXTENTS (zero when it wrote none).
    QMargins frameExtents(quintptr window);
    // The client area grown by the frame: the rectangle the user sees.
    QRect outerRect(quintptr window);

    std::optional<std::uint32_t> cardinal(quintptr window, const char* property);
    bool hasProperty(quintptr window, const char* property);
    bool hasState(quintptr window, const char* state); // an atom in _NET_WM_STATE
    bool isViewable(quintptr window);
    quintptr activeWindow();
    bool selectionOwned(const char* selection);
    // One pixel of what the screen shows.
    QColor screenPixel(QPoint at);

  private:
    std::uint32_t atom(const char* name);
    std::uint32_t root() const;

    xcb_connection_t* m_connection = nullptr;
};
