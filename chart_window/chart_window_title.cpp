// The title bar toggle: hides the chart window's title bar and shows it again, recording the
// client sizes and position in the settings file and applying what it reads back. The
// window's outer rectangle stays where and as large as it is: the client area takes the
// title bar's room and gives it back.
#include "chart_window.h"

#include "services.h"
#include "setting_values.h"
#include "twips.h"
#include "x11_support.h"

#include <QAction>
#include <QWindow>

namespace {

const QString kSection = QStringLiteral("SETTINGS");
const QString kTitle = QStringLiteral("Farovane 2");

} // namespace

int ChartWindow::ScaleWidth() const {
    return width() * m_unitTwips;
}

int ChartWindow::ScaleHeight() const {
    return height() * m_unitTwips;
}

QMargins ChartWindow::frameExtents() const {
    QMargins frame;
    if (QWindow* handle = windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull() && isVisible())
        frame = platform::x11::currentFrameExtents(const_cast<ChartWindow*>(this));
    return frame;
}

void ChartWindow::mnutitle_Click() {
    platform::WindowSystem& windows = *m_services.windows;
    using setting_values::wholeNumberOr;

    if (!mnutitle->isChecked()) {
        // Turning the title bar off.
        m_unitTwips = 1;
        m_state.sIniFile = m_services.appFile(QStringLiteral("farovane.ini"));
        mnutitle->setChecked(true);
        windows.SetWindowText(this, QString());
        const int height = ScaleHeight();
        m_settings.SetINI(kSection, QStringLiteral("notitleheight"), QString::number(height));
        const int width = ScaleWidth();
        m_settings.SetINI(kSection, QStringLiteral("notitlewidth"), QString::number(width));
        QString sHeight;
        QString sWidth;
        m_settings.GetINIString(kSection, QStringLiteral("notitleheight"), sHeight);
        m_settings.GetINIString(kSection, QStringLiteral("notitlewidth"), sWidth);
        // The values are client sizes; the window is placed by its outer size. A value that
        // did not come back as a whole number is the one just measured.
        const QMargins frame = frameExtents();
        windows.SetWindowPos(
            this, platform::HWND_TOPMOST, 0, 0, wholeNumberOr(sWidth, width) + frame.left() + frame.right(),
            wholeNumberOr(sHeight, height) + frame.top() + frame.bottom(), platform::SWP_NOMOVE);
        m_unitTwips = platform::kTwipsPerPixel;
        applyTitleOffLayout();
        return;
    }

    // Turning the title bar on.
    m_state.sIniFile = m_services.appFile(QStringLiteral("farovane.ini"));
    m_unitTwips = 1;
    mnutitle->setChecked(false);
    platform::POINTAPI point;
    windows.ClientToScreen(this, point);
    // The border that lies around the client corner just measured: the outer corner that
    // goes back to its place is that far up and left of it.
    const QMargins borderOnly = frameExtents();
    m_settings.SetINI(kSection, QStringLiteral("locationx"), QString::number(point.x));
    m_settings.SetINI(kSection, QStringLiteral("locationy"), QString::number(point.y));
    windows.SetWindowText(this, kTitle);
    const int height = ScaleHeight();
    m_settings.SetINI(kSection, QStringLiteral("titleheight"), QString::number(height));
    const int width = ScaleWidth();
    m_settings.SetINI(kSection, QStringLiteral("titlewidth"), QString::number(width));
    QString sHeight;
    QString sWidth;
    QString sX;
    QString sY;
    m_settings.GetINIString(kSection, QStringLiteral("titleheight"), sHeight);
    m_settings.GetINIString(kSection, QStringLiteral("titlewidth"), sWidth);
    m_settings.GetINIString(kSection, QStringLiteral("locationx"), sX);
    m_settings.GetINIString(kSection, QStringLiteral("locationy"), sY);
    const QMargins frame = frameExtents();
    const int x = wholeNumberOr(sX, point.x) - borderOnly.left();
    const int y = wholeNumberOr(sY, point.y) - borderOnly.top();
    windows.SetWindowPos(this, platform::HWND_TOPMOST, x, y,
                         wholeNumberOr(sWidth, width) + frame.left() + frame.right(),
                         wholeNumberOr(sHeight, height) + frame.top() + frame.bottom(), platform::SWP_NOMOVE);
    windows.SetWindowPos(this, platform::HWND_TOPMOST, x, y, 0, 0, platform::SWP_NOSIZE);
    m_unitTwips = platform::kTwipsPerPixel;
    applyTitleOnLayout();
}
