// What the time-lapse sequencer needs of the main window: three queries and
// three actions.
#pragma once

#include <string>

class ITimeLapseHost {
public:
    virtual ~ITimeLapseHost() = default;
    virtual bool IsBusy() const = 0;       // a shot is in progress
    virtual bool IsConnected() const = 0;  // a camera link exists
    virtual void DoRelease() = 0;          // one shot through the normal Release flow
    // The shot in progress: the host path its pictures are saved under,
    // without the extension ("/home/ann/V1Azudar/2026/12/IMG_0042"); "" when
    // none is in progress.
    virtual std::string PictureOnItsWay() const = 0;
    virtual void ConnectIfNeeded() = 0;
    virtual void DisconnectIfConnected() = 0;
};
