// The memory stream a full view or preview is received into: every Progress
// call while the driver writes goes to the receiver (the main window's
// progress bar, through the camera link's owner).
#pragma once

#include "psdk/psCMemStream.h"
#include "psdk/psIProgressReceiver.h"

class CProgressMemStream : public psCMemStream {
public:
    static constexpr uint32_t kGrowthStep = 10240;

    // Progress mode 3 (calls during a copy) with a receiver, 1 (none) without.
    CProgressMemStream(uint32_t initialCapacity, psIProgressReceiver* mainDlg)
        : psCMemStream(initialCapacity, kGrowthStep, false,
                       mainDlg ? psProgressMode::kDuring : psProgressMode::kNone),
          m_pMainDlg(mainDlg) {}

    void Progress(int percent) override {
        if (m_pMainDlg) m_pMainDlg->SetTransferProgress(percent);
    }

private:
    psIProgressReceiver* m_pMainDlg;  // not owned
};
