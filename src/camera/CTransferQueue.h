// Pictures the camera has announced: the event's data record and its kind
// (1 thumbnail, 2 full view), in the order they arrived.
#pragma once

#include <cstdint>
#include <vector>

#include "psdkinc/psEvents.h"

struct CTransferEntry {
    psEventData record;
    uint32_t nKind;
};
static_assert(sizeof(CTransferEntry) == 20);

class CTransferQueue {
public:
    void Append(uint32_t kind, const psEventData& record) { m_entries.push_back({record, kind}); }
    bool PopFront(uint32_t* kind, psEventData* record);
    void AppendAll(const CTransferQueue& other);
    void Clear() { m_entries.clear(); }
    size_t Count() const { return m_entries.size(); }

private:
    std::vector<CTransferEntry> m_entries;
};
