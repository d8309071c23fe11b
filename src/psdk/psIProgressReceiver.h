// Whoever shows the progress of a picture's transfer (the main window's
// progress bar).
#pragma once

class psIProgressReceiver {
public:
    virtual ~psIProgressReceiver() = default;
    // 0..100 while a copy runs; -1 after a failed copy.
    virtual void SetTransferProgress(int percent) = 0;
};
