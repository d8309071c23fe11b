// A memory stream that shows a copy's progress: every Progress call goes to
// the receiver (the main window's progress bar). The camera link's
// CProgressMemStream derives from it.
#pragma once

#include "psdk/psCMemStream.h"
#include "psdk/psIProgressReceiver.h"

class psCProgressMemStream : public psCMemStream {
public:
    static constexpr uint32_t kGrowthStep = 10240;

    // Progress mode 3 (calls during a copy) with a receiver, 1 (none) without.
    psCProgressMemStream(uint32_t initialCapacity, psIProgressReceiver* receiver)
        : psCMemStream(initialCapacity, kGrowthStep, false,
                       receiver ? psProgressMode::kDuring : psProgressMode::kNone),
          m_pReceiver(receiver) {}

    void Progress(int percent) override {
        if (m_pReceiver) m_pReceiver->SetTransferProgress(percent);
    }

private:
    psIProgressReceiver* m_pReceiver;  // not owned
};
