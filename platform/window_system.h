#pragma once
// Window placement and styles: the window calls the program's windows make on themselves,
// carried out with Qt and, on X11, with the window manager's own protocols.
#include <QPoint>
#include <QString>

class QWidget;

namespace platform {

constexpr int HWND_TOPMOST = -1;
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;

constexpr int GWL_EXSTYLE = -20;
constexpr long WS_EX_LAYERED = 0x80000;
constexpr unsigned LWA_ALPHA = 2;

constexpr unsigned VER_PLATFORM_WIN32_NT = 2;

// The version record the layering test reads.
struct OSVERSIONINFOA {
    unsigned dwOSVersionInfoSize = 0;
    unsigned dwMajorVersion = 0;
    unsigned dwMinorVersion = 0;
    unsigned dwBuildNumber = 0;
    unsigned dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct POINTAPI {
    int x = 0;
    int y = 0;
};

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Places a top-level window by its OUTER rectangle (frame and title bar included).
    // insertAfter HWND_TOPMOST keeps it above other windows; SWP_NOMOVE keeps its place,
    // SWP_NOSIZE its size; SWP_SHOWWINDOW shows it, without activation under SWP_NOACTIVATE.
    virtual bool SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy,
                              unsigned flags) = 0;

    // Screen position of a point given in the window's client coordinates.
    virtual bool ClientToScreen(QWidget* window, POINTAPI& point) = 0;

    // The window's title text. On a window without control box an empty text removes the
    // title bar and keeps a sizable border, a non-empty one brings the title bar back. The
    // window keeps its outer rectangle: the client area takes the title bar's room or gives
    // it back. When the frame changes, the call returns once the window manager has put the
    // new frame around the window (bounded), so the client size can be measured at once.
    virtual void SetWindowText(QWidget* window, const QString& text) = 0;

    // Only GWL_EXSTYLE is kept, per window; of its bits only WS_EX_LAYERED has an effect:
    // clearing it makes the window fully opaque again. SetWindowLongA returns the previous
    // value, or 1 when that was 0, and 0 when it fails.
    virtual long GetWindowLongA(QWidget* window, int index) = 0;
    virtual long SetWindowLongA(QWidget* window, int index, long value) = 0;
    // With LWA_ALPHA on a window whose style has WS_EX_LAYERED: one alpha value for the whole
    // window, 0 transparent to 255 opaque. False when the window is not layered.
    virtual bool SetLayeredWindowAttributes(QWidget* window, unsigned colorKey, unsigned char alpha,
                                            unsigned flags) = 0;
    virtual QWidget* GetParent(QWidget* window) = 0;
    virtual bool IsWindowVisible(QWidget* window) = 0;
    // Fills the version record whose size field is 148. It reports the NT family with a major
    // version above 4 exactly when a layered window's alpha takes effect on this display (on
    // X11: a compositing manager is running, asked at every call), and major version 4
    // otherwise, so that layering counts as unavailable.
    virtual bool GetVersionExA(OSVERSIONINFOA& info) = 0;
};

// The real window system over Qt (and X11 where the program runs on it).
class QtWindowSystem : public WindowSystem {
  public:
    bool SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    bool ClientToScreen(QWidget* window, POINTAPI& point) override;
    void SetWindowText(QWidget* window, const QString& text) override;
    long GetWindowLongA(QWidget* window, int index) override;
    long SetWindowLongA(QWidget* window, int index, long value) override;
    bool SetLayeredWindowAttributes(QWidget* window, unsigned colorKey, unsigned char alpha,
                                    unsigned flags) override;
    QWidget* GetParent(QWidget* window) override;
    bool IsWindowVisible(QWidget* window) override;
    bool GetVersionExA(OSVERSIONINFOA& info) override;
};

// The window flags of a top-level window with a title bar but no system menu and no
// minimise, maximise or close buttons, kept above other windows.
void makeTitleOnlyFrame(QWidget* window);

} // namespace platform
