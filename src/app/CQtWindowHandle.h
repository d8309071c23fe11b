// The window handle handed to the camera driver: work it posts, from any
// thread, runs later on the GUI thread through the Qt event loop, so camera
// events touch widgets on their own thread. Work still queued when the
// handle is destroyed is dropped.
#pragma once

#include <QObject>

#include "psdkinc/psTypes.h"

class CQtWindowHandle : public psWindowHandle {
public:
    // Must be created on the GUI thread.
    CQtWindowHandle();
    void Post(std::function<void()> fn) override;

private:
    QObject m_receiver;  // lives on the GUI thread; its queued calls die with it
};
