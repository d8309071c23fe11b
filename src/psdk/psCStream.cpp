/*
 * Sets a stream's starting flags; `& 3` keeps the mode within its two-bit field.
 */
#include "psdk/psCStream.h"

psCStream::psCStream(bool asynchronous, uint16_t progressMode)
    : m_bAsynchronous(asynchronous), m_nPriority(2), m_nProgressMode(progressMode & 3) {}
