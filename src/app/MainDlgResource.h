// The main window's template: every control with its id, caption, items
// and position in dialog units.
#pragma once

#include "app/CDialogTemplate.h"

const CDialogResource& MainDlgResource();
