// Translucency. (Filled in with translucency.)
#include "chart_window.h"

void ChartWindow::mnutrans_Click() {}
bool ChartWindow::MakeTranslucent(QWidget*, unsigned char) { return false; }
bool ChartWindow::MakeOpaque(QWidget*) { return false; }
QWidget* ChartWindow::FindTopLevelWindow(QWidget* window) { return window; }
bool ChartWindow::IsLayeringSupported() { return false; }
