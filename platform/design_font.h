#pragma once
// The font every window of the program uses in place of "MS Sans Serif" 8.25 pt, which does not
// exist here.
#include <QFont>

namespace platform {

// A sans-serif with the narrow metrics the fixed control sizes were made for (Liberation Sans,
// Arial or Nimbus Sans, whichever is installed first), else the system sans-serif; 8.25 pt.
QFont designFont(bool bold = false);

} // namespace platform
