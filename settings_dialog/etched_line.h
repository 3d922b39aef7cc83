#pragma once
// A separator rule: a grey line over a two-pixel light line, which reads as etched.
#include <QWidget>

class EtchedLine : public QWidget {
    Q_OBJECT
  public:
    // A horizontal rule from (x1, y) to (x2, y) of its container, in twips.
    EtchedLine(QWidget* parent, int x1Twips, int x2Twips, int yTwips);

    static QColor grey() { return QColor(128, 128, 128); }
    static QColor light() { return QColor(224, 224, 224); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};
