// Presents any psCStream to a driver as the driver's own stream record: the
// driver calls the record's seven functions, each forwards to the stream and
// reports the outcome as a result code, never as an exception.
#pragma once

#include <cstddef>

#include "psdk/psCStream.h"
#include "psdkinc/pslStream.h"

// The common record followed by the wrapped stream.
struct psStreamAdapterRecord {
    pslStream base;
    psCStream* pStream;
};
static_assert(offsetof(psStreamAdapterRecord, base) == 0);
static_assert(offsetof(psStreamAdapterRecord, pStream) == sizeof(pslStream));
static_assert(sizeof(psStreamAdapterRecord) == sizeof(pslStream) + sizeof(void*));

class psCStreamAdapter {
public:
    explicit psCStreamAdapter(psCStream& stream);
    // The record holds its own address: it cannot move.
    psCStreamAdapter(const psCStreamAdapter&) = delete;
    psCStreamAdapter& operator=(const psCStreamAdapter&) = delete;

    // The record to hand to the driver; valid while the adapter lives.
    pslStream* Stream() { return &m_record.base; }
    psCStream& Wrapped() const { return *m_record.pStream; }

    // The destructor table every adapter record points at, so a record can
    // be told apart from other implementations.
    static const void* DestructorTable();

private:
    psStreamAdapterRecord m_record;
};
