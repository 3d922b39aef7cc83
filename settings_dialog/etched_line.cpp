#include "etched_line.h"

#include "twips.h"

#include <QPainter>

EtchedLine::EtchedLine(QWidget* parent, int x1Twips, int x2Twips, int yTwips) : QWidget(parent) {
    const int x1 = platform::twipsToPixels(x1Twips);
    const int x2 = platform::twipsToPixels(x2Twips);
    setGeometry(x1, platform::twipsToPixels(yTwips), x2 - x1 + 1, 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EtchedLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The light line two pixels wide first, then the grey one over it at the same place.
    p.fillRect(0, 0, width(), 2, light());
    p.fillRect(0, 0, width(), 1, grey());
}
