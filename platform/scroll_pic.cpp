#include "scroll_pic.h"
#include <QPainter>
namespace platform {
struct ScrollPic::Private {
    QImage picture;
    QString message;
    int zoom = 100, paintmode = 5, pointer = 0;
};
ScrollPic::ScrollPic(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {}
ScrollPic::~ScrollPic() = default;
void ScrollPic::setPicture(const QImage& p) { d->picture = p; d->message.clear(); }
const QImage& ScrollPic::picture() const { return d->picture; }
void ScrollPic::showMessage(const QString& t) { d->message = t; d->picture = QImage(); }
QString ScrollPic::message() const { return d->message; }
int ScrollPic::zoom() const { return d->zoom; }
void ScrollPic::setZoom(int z) {
    if (z < kMinZoom || z > kMaxZoom)
        throw ScrollPicError("zoom");
    d->zoom = z;
}
int ScrollPic::paintmode() const { return d->paintmode; }
void ScrollPic::setPaintmode(int m) { d->paintmode = m; }
int ScrollPic::mousepointer() const { return d->pointer; }
void ScrollPic::setMousepointer(int p) { d->pointer = p; }
QColor ScrollPic::backcolor() const { return QColor(192, 192, 192); }
void ScrollPic::redraw() { repaint(); }
void ScrollPic::paintEvent(QPaintEvent*) { QPainter p(this); p.fillRect(rect(), backcolor()); p.drawImage(0, 0, d->picture); }
void ScrollPic::resizeEvent(QResizeEvent*) {}
void ScrollPic::mousePressEvent(QMouseEvent*) {}
void ScrollPic::mouseMoveEvent(QMouseEvent*) {}
void ScrollPic::mouseReleaseEvent(QMouseEvent*) { emit zoomstep(); }
void ScrollPic::wheelEvent(QWheelEvent*) {}
} // namespace platform
