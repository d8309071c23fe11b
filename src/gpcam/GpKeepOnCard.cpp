/*
 * Holds one process-wide flag, false at start, which threads may set and read without a lock.
 */
#include "gpcam/GpKeepOnCard.h"

#include <atomic>

namespace gpcam {

namespace {
std::atomic<bool> g_keep{false};
}  // namespace

void SetKeepOnCard(bool keep) {
    g_keep = keep;
}

bool KeepOnCard() {
    return g_keep;
}

}  // namespace gpcam
