/*
 * Paints a check box in two steps: the style draws the indicator without text, then the caption is
 * drawn word-wrapped beside it, with a focus frame of its own.
 */
#include "wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The indicator from the style, the caption wrapped into the rest of the box.
    option.text.clear();
    // Keeps the style from drawing its own focus frame; the one drawn at the end follows the
    // wrapped caption.
    option.state &= ~QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_CheckBox, option);
    option.text = caption;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QRect textRect = rect();
    // right() is the last pixel inside the indicator, hence the + 1: with right() at 12 and a
    // spacing of 6, the text starts at 19.
    textRect.setLeft(indicator.right() + 1 + spacing);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    p.drawItemText(textRect, flags, palette(), isEnabled(), caption, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // One pixel wider than the text on both sides, then clipped to the widget.
        focus.rect = p.fontMetrics().boundingRect(textRect, flags, caption).adjusted(-1, 0, 1, 0) & rect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The whole box takes clicks, the wrapped lines of the caption included.
bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
