/*
 * Shows one picture, zoomed or fitted, in a widget that owns its scroll bars, and turns
 * left-button input into panning or a click signal. updateScrollBars works out the viewport and
 * the bar ranges; pictureOnScreen derives the picture's rectangle from them, and painting, hit
 * testing and zooming start from that rectangle. Code that changes the picture, zoom, paint mode
 * or widget size therefore has to run updateScrollBars before the rectangle is read again. The
 * bars' values are the only record of the scroll position, and a change in either schedules a
 * repaint.
 */
#include "scroll_pic.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {
// Bilinear filtering of the picture itself reads well down to half size; below that it drops
// pixels, so thin chart lines would break up.
constexpr double kFilterDirectlyFrom = 0.5;
// Zoomed sizes are clamped so that scroll bar ranges stay within int.
constexpr qint64 kMaxContentSide = qint64(1) << 29;
// Pixels for one arrow click on a scroll bar and for one line of the mouse wheel, so both move at
// the same pace.
constexpr int kScrollStep = 20;

int contentSide(int pictureSide, double scale) {
    // The lower bound of 1 matters to callers that divide by the zoomed size: a picture 30 pixels
    // wide at zoom 1 would be 0.3, rounded to 0.
    return int(std::clamp<qint64>(qRound64(pictureSide * scale), 1, kMaxContentSide));
}

std::string describeRefusal(const char* member, int value) {
    return QStringLiteral("%1 %2 is not accepted").arg(QLatin1String(member)).arg(value).toStdString();
}
} // namespace

struct ScrollPic::Private {
    QImage picture;
    QString message;
    int zoom = 100;
    int paintmode = kPaintNormal;
    int pointer = kPointerDefault;
    std::unique_ptr<QScrollBar> hbar;
    std::unique_ptr<QScrollBar> vbar;
    QRect viewport; // where the picture is shown, in widget coordinates (the rest is scroll bars)

    // Click or drag with the left button.
    bool pressed = false;
    bool dragging = false;
    // Decided at the press and read at the release, so a click that starts on the background
    // raises no zoomstep.
    bool pressOnPicture = false;
    QPoint pressPos;
    // Bar values at the press. Dragging is measured from here, not from the previous move, so
    // clamping at an edge loses no distance.
    QPoint pressScroll;
    // The spot a zoom written during zoomstep keeps in place.
    std::optional<QPoint> anchor;

    std::optional<QCursor> magnifier;

    // The smoothly downscaled copy: copyRegion of the picture, scaled for the zoomed size copyContent.
    qint64 copyLimit = kDefaultSmoothCopyLimit;
    QImage copy;
    qint64 copyKey = 0;
    QSize copyContent;
    QRect copyRegion;

    double scale() const {
        if (picture.isNull())
            return 1.0;
        // The smaller ratio wins so that both sides fit: a 1600x900 picture in an 800x600 viewport
        // gives min(0.5, 0.67) = 0.5, and zoom plays no part.
        if (paintmode == kPaintBestFit)
            return std::min(double(viewport.width()) / picture.width(),
                            double(viewport.height()) / picture.height());
        return zoom / 100.0;
    }
    QSize contentSize() const {
        const double s = scale();
        return QSize(contentSide(picture.width(), s), contentSide(picture.height(), s));
    }
    // The whole (zoomed) picture in widget coordinates; it reaches beyond the viewport when scrolled.
    QRect pictureOnScreen() const {
        const QSize c = contentSize();
        // Each axis is centred or scrolled on its own: 300 zoomed pixels in a viewport of 500
        // start at 100. At equal sizes the bar's range is 0, so the picture starts at 0.
        const int x = c.width() < viewport.width() ? (viewport.width() - c.width()) / 2 : -hbar->value();
        const int y = c.height() < viewport.height() ? (viewport.height() - c.height()) / 2 : -vbar->value();
        return QRect(QPoint(x, y), c);
    }

    void releaseCopy() {
        copy = QImage();
        copyKey = 0;
    }

    // Makes `copy` cover at least the part of the picture in view, at the screen's resolution
    // (`dpr` device pixels to a pixel of the viewer).
    void ensureCopy(const QRect& onScreen, double dpr) {
        const QSize c = onScreen.size();
        QRect region = picture.rect();
        QSize target(std::max(1, qRound(c.width() * dpr)), std::max(1, qRound(c.height() * dpr)));
        // Four bytes a pixel, multiplied as double because the int product could overflow. A copy
        // of exactly copyLimit bytes still covers the whole picture.
        if (double(target.width()) * target.height() * 4 > double(copyLimit)) {
            // Only the part in view, in picture pixels rounded outwards.
            const QRect seen = (onScreen & viewport).translated(-onScreen.topLeft());
            const double fx = double(picture.width()) / c.width();
            const double fy = double(picture.height()) / c.height();
            // QRect::right() is inclusive, hence the + 1 before scaling and the - 1 after. With 4
            // picture pixels to a zoomed one, columns 101 to 200 in view give picture columns 404
            // to 803.
            const int left = int(std::floor(seen.left() * fx));
            const int top = int(std::floor(seen.top() * fy));
            const int right = int(std::ceil((seen.right() + 1) * fx));
            const int bottom = int(std::ceil((seen.bottom() + 1) * fy));
            region = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & picture.rect();
            target = QSize(std::max(1, qRound(region.width() * dpr / fx)),
                           std::max(1, qRound(region.height() * dpr / fy)));
        }
        // The cache key tells one picture from another, and the target size also catches a move to
        // a screen of another resolution. A copy of the whole picture survives scrolling; one of
        // the part in view is remade when the region moves.
        if (!copy.isNull() && copyKey == picture.cacheKey() && copyContent == c && copyRegion == region &&
            copy.size() == target)
            return;
        releaseCopy(); // before making the new one, so that two copies never live at once
        const QImage source = region == picture.rect() ? picture : picture.copy(region);
        copy = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        copyKey = picture.cacheKey();
        copyContent = c;
        copyRegion = region;
    }
};

ScrollPic::ScrollPic(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
    // paintEvent fills its whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each bar is both a child widget and held by a unique_ptr. Private is destroyed before the
    // QWidget base, and a deleted child leaves its parent's list, so no bar is deleted twice.
    d->hbar = std::make_unique<QScrollBar>(Qt::Horizontal, this);
    d->vbar = std::make_unique<QScrollBar>(Qt::Vertical, this);
    d->hbar->setObjectName(QStringLiteral("horizontalScrollBar"));
    d->vbar->setObjectName(QStringLiteral("verticalScrollBar"));
    for (QScrollBar* bar : {d->hbar.get(), d->vbar.get()}) {
        // The magnifying glass belongs over the picture only.
        bar->setCursor(Qt::ArrowCursor);
        bar->setSingleStep(kScrollStep);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    setCursor(Qt::ArrowCursor);
    updateScrollBars();
}

// Defaulted here, where Private is complete, because unique_ptr needs the full type to delete it.
ScrollPic::~ScrollPic() = default;

void ScrollPic::setPicture(const QImage& picture) {
    d->picture = picture;
    d->message.clear();
    d->releaseCopy();
    updateScrollBars();
    d->hbar->setValue(0);
    d->vbar->setValue(0);
    // Bars already at 0 emit no valueChanged, so the repaint has to be requested here.
    update();
}

const QImage& ScrollPic::picture() const {
    return d->picture;
}

void ScrollPic::showMessage(const QString& text) {
    d->message = text;
    d->picture = QImage();
    d->releaseCopy();
    // With no picture this hides both bars and gives the message the whole widget.
    updateScrollBars();
    update();
}

QString ScrollPic::message() const {
    return d->message;
}

int ScrollPic::zoom() const {
    return d->zoom;
}

void ScrollPic::setZoom(int percent) {
    if (percent < kMinZoom || percent > kMaxZoom)
        throw ScrollPicError(describeRefusal("zoom", percent));
    if (percent == d->zoom)
        return;
    // Nothing on screen to hold in place. In best fit the zoom is only stored and takes effect
    // once the mode returns to kPaintNormal.
    if (d->paintmode != kPaintNormal || d->picture.isNull() || d->viewport.isEmpty()) {
        d->zoom = percent;
        updateScrollBars();
        update();
        return;
    }
    // The picture point under the anchor stays under it.
    const QRect& v = d->viewport;
    QPoint anchor = d->anchor.value_or(v.center());
    anchor = QPoint(std::clamp(anchor.x(), v.left(), v.right()), std::clamp(anchor.y(), v.top(), v.bottom()));
    const QRect before = d->pictureOnScreen();
    // The anchor as a fraction of the picture, taken before the zoom changes. An anchor on the
    // background around a small picture is clamped to the nearest edge.
    const double fx = std::clamp(double(anchor.x() - before.x()) / before.width(), 0.0, 1.0);
    const double fy = std::clamp(double(anchor.y() - before.y()) / before.height(), 0.0, 1.0);
    d->zoom = percent;
    updateScrollBars();
    const QSize after = d->contentSize();
    // The ranges must already be those of the new zoom, or the bars would cut the values to the
    // old ones. Example: viewport 400 wide, content 1000, bar at 300, anchor at 100 give the
    // fraction 0.4; at double the zoom the bar goes to 0.4 * 2000 - 100 = 700.
    d->hbar->setValue(
        int(std::clamp<qint64>(qRound64(fx * after.width()) - anchor.x(), 0, d->hbar->maximum())));
    d->vbar->setValue(
        int(std::clamp<qint64>(qRound64(fy * after.height()) - anchor.y(), 0, d->vbar->maximum())));
    update();
}

int ScrollPic::paintmode() const {
    return d->paintmode;
}

void ScrollPic::setPaintmode(int mode) {
    if (mode != kPaintNormal && mode != kPaintBestFit)
        throw ScrollPicError(describeRefusal("paintmode", mode));
    d->paintmode = mode;
    // Best fit sets both ranges to 0, which also resets the scroll position, so going back to
    // kPaintNormal starts at the top-left corner.
    updateScrollBars();
    update();
}

int ScrollPic::mousepointer() const {
    return d->pointer;
}

void ScrollPic::setMousepointer(int pointer) {
    if (pointer != kPointerDefault && pointer != kPointerCustom)
        throw ScrollPicError(describeRefusal("mousepointer", pointer));
    d->pointer = pointer;
    applyCursor();
}

QColor ScrollPic::backcolor() const {
    return QColor(192, 192, 192);
}

void ScrollPic::redraw() {
    repaint();
}

QScrollBar* ScrollPic::horizontalScrollBar() const {
    return d->hbar.get();
}

QScrollBar* ScrollPic::verticalScrollBar() const {
    return d->vbar.get();
}

qint64 ScrollPic::smoothCopyLimit() const {
    return d->copyLimit;
}

void ScrollPic::setSmoothCopyLimit(qint64 bytes) {
    d->copyLimit = bytes;
    // The next paint that needs a copy makes it under the new limit.
    d->releaseCopy();
    update();
}

void ScrollPic::updateScrollBars() {
    const int width = this->width();
    const int height = this->height();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, d->hbar.get());
    bool needH = false;
    bool needV = false;
    QSize content;
    if (!d->picture.isNull() && d->paintmode == kPaintNormal) {
        // At a zoom the zoomed size does not depend on the viewport.
        content = d->contentSize();
        // A bar takes room from the other axis and may call for the second bar. With an extent of
        // 16, a 500x290 picture in a 400x300 widget needs the horizontal bar, which leaves 284 of
        // height, so the vertical one is needed too.
        needH = content.width() > width;
        needV = content.height() > height;
        if (needH && !needV)
            needV = content.height() > height - extent;
        if (needV && !needH)
            needH = content.width() > width - extent;
    }
    const int viewWidth = std::max(0, width - (needV ? extent : 0));
    const int viewHeight = std::max(0, height - (needH ? extent : 0));
    d->viewport = QRect(0, 0, viewWidth, viewHeight);

    d->hbar->setGeometry(0, viewHeight, viewWidth, extent);
    // The maximum puts the picture's last column at the viewport's right edge: 1000 in 400 gives
    // 600. setRange also pulls the current value into the new range.
    d->hbar->setRange(0, needH ? content.width() - viewWidth : 0);
    d->hbar->setPageStep(std::max(1, viewWidth));
    d->hbar->setVisible(needH);
    d->vbar->setGeometry(viewWidth, 0, extent, viewHeight);
    d->vbar->setRange(0, needV ? content.height() - viewHeight : 0);
    d->vbar->setPageStep(std::max(1, viewHeight));
    d->vbar->setVisible(needV);
}

void ScrollPic::applyCursor() {
    // A drag outranks the chosen pointer, so setMousepointer during a drag shows only after the
    // release.
    if (d->dragging) {
        setCursor(Qt::ClosedHandCursor);
    } else if (d->pointer == kPointerCustom) {
        // The icon is loaded on first use and kept; if it cannot be loaded, a cross stands in for
        // it.
        if (!d->magnifier) {
            const QPixmap icon(QString::fromLatin1(kMouseIconPath));
            d->magnifier =
                icon.isNull() ? QCursor(Qt::CrossCursor) : QCursor(icon, kMouseIconHotX, kMouseIconHotY);
        }
        setCursor(*d->magnifier);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void ScrollPic::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), backcolor());
    if (d->picture.isNull()) {
        if (!d->message.isEmpty()) {
            painter.setPen(Qt::black);
            painter.drawText(d->viewport.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                             d->message);
        }
        return;
    }
    const QRect onScreen = d->pictureOnScreen();
    // Only the part that is picture, in view and due for repainting is drawn.
    const QRect target = onScreen & d->viewport & event->rect();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The part of the picture behind `target`, in picture pixels.
    const double fx = double(d->picture.width()) / onScreen.width();
    const double fy = double(d->picture.height()) / onScreen.height();
    // Kept fractional so that a partial repaint lines up with what is already on screen: at zoom
    // 300, an offset of 10 pixels is 3.33 picture pixels.
    const QRectF source((target.x() - onScreen.x()) * fx, (target.y() - onScreen.y()) * fy,
                        target.width() * fx, target.height() * fy);
    const double dpr = devicePixelRatioF();
    // What counts is device pixels to a picture pixel: zoom 30 on a screen with ratio 2 gives 0.6
    // and is filtered directly. The copy is then not needed and its memory is freed.
    if (d->scale() * dpr >= kFilterDirectlyFrom) {
        d->releaseCopy();
        painter.drawImage(QRectF(target), d->picture, source);
        return;
    }
    // The copy is made for the whole viewport, not for the event's rectangle, so small repaints
    // reuse it.
    d->ensureCopy(onScreen, dpr);
    const QRect& region = d->copyRegion;
    const double cx = double(d->copy.width()) / region.width();
    const double cy = double(d->copy.height()) / region.height();
    // From picture pixels to copy pixels, relative to the region's origin: with a region starting
    // at 404 and a copy at a quarter of its size, picture column 804 is copy column 100.
    const QRectF inCopy((source.x() - region.x()) * cx, (source.y() - region.y()) * cy, source.width() * cx,
                        source.height() * cy);
    painter.drawImage(QRectF(target), d->copy, inCopy);
}

void ScrollPic::resizeEvent(QResizeEvent*) {
    updateScrollBars();
}

void ScrollPic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    d->pressed = true;
    d->dragging = false;
    d->pressPos = event->position().toPoint();
    d->pressScroll = QPoint(d->hbar->value(), d->vbar->value());
    // A press on the background is still accepted and can start a drag; it just cannot become a
    // click.
    d->pressOnPicture = !d->picture.isNull() && (d->pictureOnScreen() & d->viewport).contains(d->pressPos);
    event->accept();
}

void ScrollPic::mouseMoveEvent(QMouseEvent* event) {
    if (!d->pressed) {
        event->ignore();
        return;
    }
    const QPoint moved = event->position().toPoint() - d->pressPos;
    // Once begun, a drag lasts until the release, even if the pointer returns to where it started.
    if (!d->dragging && moved.manhattanLength() >= QApplication::startDragDistance()) {
        d->dragging = true;
        applyCursor();
    }
    if (d->dragging) {
        // Subtracted so the picture follows the pointer: 50 pixels to the right take a bar from
        // 300 to 250. The bar clamps values beyond its range.
        d->hbar->setValue(d->pressScroll.x() - moved.x());
        d->vbar->setValue(d->pressScroll.y() - moved.y());
    }
    event->accept();
}

void ScrollPic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !d->pressed) {
        event->ignore();
        return;
    }
    const QPoint releasePos = event->position().toPoint();
    // The distance is checked again because the release position may lie further off than the last
    // move reported.
    const bool click =
        !d->dragging && (releasePos - d->pressPos).manhattanLength() < QApplication::startDragDistance();
    // The press state is cleared before zoomstep is raised, so a handler finds no press or drag in
    // progress.
    d->pressed = false;
    if (d->dragging) {
        d->dragging = false;
        applyCursor();
    }
    event->accept();
    if (!click || !d->pressOnPicture)
        return;
    // A zoom written by a zoomstep handler keeps the clicked spot in place.
    struct AnchorScope {
        std::optional<QPoint>& anchor;
        // Runs also when an exception leaves the emit, so a later setZoom from elsewhere goes back
        // to the centre of the view.
        ~AnchorScope() { anchor.reset(); }
    } scope{d->anchor};
    d->anchor = d->pressPos;
    emit zoomstep();
}

void ScrollPic::wheelEvent(QWheelEvent* event) {
    QPoint delta = event->pixelDelta();
    if (delta.isNull()) {
        // angleDelta counts eighths of a degree, 120 to a notch of the wheel.
        const int perNotch = QApplication::wheelScrollLines() * kScrollStep;
        // With 3 lines to a notch this is 60 pixels for an angle of 120; finer wheels send smaller
        // angles and scroll proportionally less.
        delta = event->angleDelta() * perNotch / 120;
    }
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    // A positive delta moves towards the start of the picture, hence the subtraction. A hidden bar
    // has the range 0 and stays put.
    d->hbar->setValue(d->hbar->value() - delta.x());
    d->vbar->setValue(d->vbar->value() - delta.y());
    event->accept();
}

} // namespace platform
