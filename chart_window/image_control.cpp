/*
 * Draws one picture stretched over the whole widget and turns mouse events into signals. A click
 * needs a left press and a left release inside the widget.
 */
#include "image_control.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt delivers move events only while a button is held, and mouseMoved would
    // miss plain hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageControl::setPicture(const QImage& picture) {
    // Comparing sizes first spares the pixel comparison.
    if (picture.size() == m_picture.size() && picture == m_picture)
        return;
    m_picture = picture;
    update();
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_picture);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint()))
            emit clicked();
    }
}

void ImageControl::mouseMoveEvent(QMouseEvent*) {
    emit mouseMoved();
}
