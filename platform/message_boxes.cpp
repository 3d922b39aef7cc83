#include "message_boxes.h"
namespace platform {
void QtMessageBoxes::MsgBox(QWidget*, const QString&, const QString&) {}
} // namespace platform
