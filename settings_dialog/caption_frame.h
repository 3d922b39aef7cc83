#pragma once
// A frame drawn the classic way: an etched border with its caption on the top line, so the
// rows placed near the frame's top (as the dialog's design places them) stay clear of the line.
#include <QGroupBox>

class CaptionFrame : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
