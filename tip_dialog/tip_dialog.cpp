#include "tip_dialog.h"
