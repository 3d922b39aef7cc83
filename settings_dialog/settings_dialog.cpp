#include "settings_dialog.h"
