#pragma once
// The tip of the day dialog frmTip. (Filled in with the tip dialog.)
#include <QDialog>
