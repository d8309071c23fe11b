// The memory stream a full view is received into: it moves the owner's
// progress display while the driver writes.
#pragma once

#include "psdk/psCProgressMemStream.h"

class CProgressMemStream : public psCProgressMemStream {
public:
    CProgressMemStream(uint32_t initialCapacity, psIProgressReceiver* mainDlg)
        : psCProgressMemStream(initialCapacity, mainDlg) {}
};
