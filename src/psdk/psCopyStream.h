// Copies every byte of one stream into another in 65535-byte chunks,
// reporting progress to the destination as its progress mode asks.
#pragma once

#include "psdk/psCStream.h"

// The destination takes the source's timestamp. Opens the source for
// reading and the destination for writing, copies, closes both (the
// destination first). Throws what psCheck makes of the copy's result. With
// an asynchronous destination the copy runs on a thread of its own and this
// returns at once; the caller then keeps both streams alive until it ends.
void psCopyStream(psCStream& source, psCStream& destination);
