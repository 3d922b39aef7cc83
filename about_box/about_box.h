#pragma once
// The about box frmAbout. (Filled in with the about box.)
#include <QDialog>
