/*
 * Shows a box and waits in a nested event loop until it closes.
 */
#include "message_boxes.h"

#include <QMessageBox>

namespace platform {

void QtMessageBoxes::MsgBox(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace platform
