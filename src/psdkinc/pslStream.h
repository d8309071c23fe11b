// The driver's stream record: a table of callbacks through which a driver
// reads or writes a stream it does not know. Every callback takes the record
// first and writes its result code to its last argument; it never throws.
#pragma once

#include <cstddef>

#include "psdkinc/psTypes.h"

struct pslStream;

// Stream open modes, seek origins and progress modes travel as the low 16 bits
// of a 32-bit argument.
namespace psStreamMode {
constexpr uint32_t kRead = 1;
constexpr uint32_t kReadWrite = 2;
constexpr uint32_t kWrite = 3;
}  // namespace psStreamMode

namespace psSeekOrigin {
constexpr uint32_t kStart = 1;
constexpr uint32_t kCurrent = 2;
constexpr uint32_t kEnd = 3;
}  // namespace psSeekOrigin

namespace psProgressMode {
constexpr uint16_t kFinalOnly = 0;  // 0 or 2: only the final call
constexpr uint16_t kNone = 1;       // no progress calls at all
constexpr uint16_t kDuring = 3;     // calls during a copy and a final call
}  // namespace psProgressMode

using pslStreamOpenFn = void (*)(pslStream* self, uint32_t mode, psResult* result);
using pslStreamCloseFn = void (*)(pslStream* self, psResult* result);
using pslStreamReadFn = void (*)(pslStream* self, void* buffer, uint32_t* size, psResult* result);
using pslStreamWriteFn = void (*)(pslStream* self, const void* buffer, uint32_t* size,
                                  psResult* result);
using pslStreamSeekFn = void (*)(pslStream* self, uint32_t origin, int32_t offset,
                                 psResult* result);
using pslStreamTellFn = uint32_t (*)(pslStream* self, psResult* result);
using pslStreamProgressFn = void (*)(pslStream* self, uint32_t percent, psResult* result);

// The fields common to every implementation. Pointers have the platform's
// size, so on a 64-bit host the record is wider than the 40 bytes of a
// 32-bit one, but the order of the fields is the same.
struct pslStream {
    const void* pDestructorTable;  // the implementation's own destructor table
    void* pContext;                // the record's own address
    uint8_t bAsynchronous;         // 0 or 1
    uint8_t nPriority;             // thread priority of a copy into this stream
    uint16_t nProgressMode;        // psProgressMode
    pslStreamOpenFn Open;
    pslStreamCloseFn Close;
    pslStreamReadFn Read;
    pslStreamWriteFn Write;
    pslStreamSeekFn Seek;
    pslStreamTellFn Tell;
    pslStreamProgressFn Progress;
};

static_assert(offsetof(pslStream, pDestructorTable) == 0);
static_assert(offsetof(pslStream, pContext) == sizeof(void*));
static_assert(offsetof(pslStream, bAsynchronous) == 2 * sizeof(void*));
static_assert(offsetof(pslStream, nPriority) == 2 * sizeof(void*) + 1);
static_assert(offsetof(pslStream, nProgressMode) == 2 * sizeof(void*) + 2);
static_assert(offsetof(pslStream, Open) % sizeof(void*) == 0);
static_assert(offsetof(pslStream, Progress) == offsetof(pslStream, Open) + 6 * sizeof(void*));
