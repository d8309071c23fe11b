// Writing one picture into a driver stream record, as Get release data
// does: Open (write), the bytes in chunks, Progress as the sink's progress
// mode asks, Close. A callback's nonzero result ends the transfer with that
// code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "psdkinc/pslStream.h"
#include "simcam/SimFaults.h"

namespace simcam {

constexpr uint32_t kTransferChunk = 16 * 1024;

struct SimTransferOptions {
    uint32_t nBytesPerSecond = 0;       // 0: as fast as the sink takes it
    std::optional<SimTransferCut> cut;  // stop early with a code
};

// Progress: mode 3 gets 0 first, a call after every chunk and 100 at the
// end; modes 0 and 2 only the final 100; mode 1 none. A sink without Write
// is refused; Open, Close and Progress may be missing.
psResult WriteToSink(pslStream* sink, const uint8_t* data, size_t size,
                     const SimTransferOptions& options = {});

}  // namespace simcam
