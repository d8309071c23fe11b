// Writing a picture into the caller's stream record, through its own
// callbacks, the way the program's streams expect a driver to: open for
// writing, the bytes in chunks, close, and progress as the record's
// progress mode asks.
#pragma once

#include <cstdint>
#include <vector>

#include "psdkinc/pslStream.h"

namespace gpcam {

// A record without the callbacks a write needs.
bool IsWritableSink(const pslStream* sink);

// Reports `percent` when the sink takes progress during a transfer
// (progress mode 3). Failures of the sink's progress are ignored: progress
// is a display, not the transfer.
void ReportProgress(pslStream* sink, int percent);

// Opens the sink for writing, writes `bytes` in chunks of 65535 bytes,
// closes it (also after a failed write) and gives the final progress
// (100) unless the sink takes none. Returns the first failure: the sink's
// own code, or STREAM_WRITE_ERROR for a short write.
psResult WriteToSink(pslStream* sink, const std::vector<uint8_t>& bytes);

}  // namespace gpcam
