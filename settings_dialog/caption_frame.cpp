/*
 * Paints the light rectangle first and the grey one over it, then clears a strip of the border for
 * the caption, which must therefore come last.
 */
#include "caption_frame.h"

#include "etched_line.h"

#include <QPainter>

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    // A one-pixel pen covers one pixel more than the rectangle's width: at width 100 the grey
    // border spans 0 to 98 and the shifted light one 1 to 99.
    const QRect border(0, top, width() - 2, height() - top - 2);
    p.setPen(EtchedLine::light());
    p.drawRect(border.translated(1, 1));
    p.setPen(EtchedLine::grey());
    p.drawRect(border);
    const QRect caption(6, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    p.fillRect(caption, palette().window());
    p.setPen(palette().windowText().color());
    p.drawText(caption, Qt::AlignCenter, title());
}
