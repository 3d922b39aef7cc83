#pragma once
// A picture control: stretches its picture to its own size and reports clicks and mouse moves.
#include <QImage>
#include <QWidget>

class ImageControl : public QWidget {
    Q_OBJECT
  public:
    explicit ImageControl(QWidget* parent = nullptr);

    // Repaints only when the picture really changed, so a timer that sets the same picture
    // again and again costs next to nothing.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

  signals:
    void clicked();
    void mouseMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QImage m_picture;
    bool m_pressed = false;
};
