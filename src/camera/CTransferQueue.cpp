/*
 * Takes announcements out oldest first and joins a copy of one queue to the end of another.
 */
#include "camera/CTransferQueue.h"

bool CTransferQueue::PopFront(uint32_t* kind, psEventData* record) {
    // An empty queue leaves both outputs untouched.
    if (m_entries.empty()) return false;
    *kind = m_entries.front().nKind;
    *record = m_entries.front().record;
    m_entries.erase(m_entries.begin());
    return true;
}

void CTransferQueue::AppendAll(const CTransferQueue& other) {
    m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}
