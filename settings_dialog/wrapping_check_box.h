#pragma once
// A check box whose caption wraps onto further lines when it is wider than the box, as the
// design's two-line caption needs (QCheckBox draws one line only).
#include <QCheckBox>

class WrappingCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    WrappingCheckBox(const QString& text, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};
