#pragma once
// The picture viewer: shows one picture at a zoom factor or fitted into the viewer, with a
// custom pointer, and raises zoomstep when the user clicks the picture.
//
// Our choices for what the program leaves to the viewer:
// - a left click on the picture (press and release without dragging) raises zoomstep;
// - dragging with the left button pans; scroll bars appear when the picture is larger than
//   the viewer; the mouse wheel scrolls;
// - zoom accepts whole percentages from kMinZoom to kMaxZoom; setZoom throws
//   ScrollPicError for any other value and keeps the zoom it had;
// - the initial zoom is 100;
// - scaling is smooth and only the visible part is drawn;
// - the background colour RGB (192, 192, 192) shows around a picture smaller than the viewer.
//
// Details of the above:
// - "without dragging" means the pointer moved less than the platform's drag distance
//   between press and release; the press must be on the picture, not on the background;
// - the wheel scrolls vertically, with Shift held horizontally;
// - a new zoom keeps the picture point under the clicked spot in place (when the zoom is
//   written while zoomstep is being raised), otherwise the point at the centre of the view;
// - a new picture is shown from its top-left corner; a picture smaller than the viewer is
//   centred;
// - best fit scales the whole picture, up or down, to the largest size that fits the viewer
//   keeping its aspect ratio, centred, without scroll bars;
// - below half size the viewer draws from a smoothly downscaled copy (area averaging, which
//   keeps thin chart lines readable), of the whole picture when that copy fits
//   smoothCopyLimit(), otherwise of the part in view; at half size and above it filters the
//   visible part of the picture itself.
#include <QImage>
#include <QWidget>

#include <memory>

#include <stdexcept>

class QScrollBar;

namespace platform {

// A value the viewer refuses for one of its members.
class ScrollPicError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ScrollPic : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 3200;
    static constexpr int kPaintNormal = 5;
    static constexpr int kPaintBestFit = 4;
    static constexpr int kPointerDefault = 0;
    static constexpr int kPointerCustom = 99;
    // The pointer picture for kPointerCustom and the spot in it that points (the lens centre).
    static constexpr const char* kMouseIconPath = ":/farovane/magnifier.png";
    static constexpr int kMouseIconHotX = 12;
    static constexpr int kMouseIconHotY = 12;
    // Default bound for the memory of the downscaled copy.
    static constexpr qint64 kDefaultSmoothCopyLimit = 4LL * 1024 * 1024;

    explicit ScrollPic(QWidget* parent = nullptr);
    ~ScrollPic() override;

    // Shown from the next paint on.
    void setPicture(const QImage& picture);
    const QImage& picture() const;

    // A short text shown instead of a picture (for example a chart that is missing);
    // the next setPicture replaces it.
    void showMessage(const QString& text);
    QString message() const;

    int zoom() const;
    void setZoom(int percent); // throws ScrollPicError outside kMinZoom..kMaxZoom

    int paintmode() const;
    void setPaintmode(int mode); // 4 best fit, 5 at zoom; other values throw ScrollPicError

    int mousepointer() const;
    void setMousepointer(int pointer); // 0 default, 99 mouseicon; other values throw ScrollPicError

    QColor backcolor() const;

    // Repaints at once with the current picture, zoom and mode.
    void redraw();

    // The viewer's scroll bars, hidden while the whole picture fits.
    QScrollBar* horizontalScrollBar() const;
    QScrollBar* verticalScrollBar() const;

    // Bytes the downscaled copy of the whole picture may take; a larger copy is made of the
    // part in view only.
    qint64 smoothCopyLimit() const;
    void setSmoothCopyLimit(qint64 bytes);

  signals:
    void zoomstep();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void updateScrollBars();
    void applyCursor();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
