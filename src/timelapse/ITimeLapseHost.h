// What the time-lapse sequencer needs of the main window: two queries and
// three actions.
#pragma once

class ITimeLapseHost {
public:
    virtual ~ITimeLapseHost() = default;
    virtual bool IsBusy() const = 0;       // a shot is in progress
    virtual bool IsConnected() const = 0;  // a camera link exists
    virtual void DoRelease() = 0;          // one shot through the normal Release flow
    virtual void ConnectIfNeeded() = 0;
    virtual void DisconnectIfConnected() = 0;
};
