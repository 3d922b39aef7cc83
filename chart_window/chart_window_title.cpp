// The title bar toggle. (Filled in with the title bar toggle.)
#include "chart_window.h"

void ChartWindow::mnutitle_Click() {}
