// The program's icon: a small camera drawn at the sizes a window manager
// asks for, so no image file has to travel with the executable.
#pragma once

#include <QIcon>

class CAppIcon {
public:
    static QIcon Create();
};
