#pragma once
// The settings dialog Form2. (Filled in with the settings dialog.)
#include <QDialog>
