// Receives the progress of a transfer into a memory stream, 0 to 100.
#pragma once

class psIProgressReceiver {
public:
    virtual ~psIProgressReceiver() = default;
    virtual void SetTransferProgress(int percent) = 0;
};
