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
#include <QImage>
#include <QWidget>

#include <memory>

#include <stdexcept>

namespace platform {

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
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
