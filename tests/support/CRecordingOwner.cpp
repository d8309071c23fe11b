/*
 * Runs the owner's window queue until enough finished shots are recorded.
 */
#include "support/CRecordingOwner.h"

bool CRecordingOwner::PumpUntilFinished(size_t count) {
    return window.PumpUntil([&] { return finished.size() >= count; });
}
