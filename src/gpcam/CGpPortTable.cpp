/*
 * Hands out numbered port records and maps a record back to the model, port and owner kept under
 * its number; both directions take the same mutex.
 */
#include "gpcam/CGpPortTable.h"

#include <cstring>

namespace gpcam {

CGpPortTable& CGpPortTable::Instance() {
    static CGpPortTable table;
    return table;
}

bool CGpPortTable::Register(const std::string& model, const std::string& port,
                            psWindowHandle* owner, psPortDescrip* record) {
    // The name must leave room for its terminating zero, which the copy below includes.
    if (port.size() >= sizeof record->szPortName) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    GpPortEntry entry{++m_nLast, model, port, owner};
    m_entries.push_back(entry);
    // Each connection attempt registers its port; old ones are of no use.
    if (m_entries.size() > kKept) m_entries.erase(m_entries.begin());
    *record = psPortDescrip{};
    record->nPortKind = psPortKind::kUsb;
    record->dwDeviceId = entry.dwDeviceId;
    std::memcpy(record->szPortName, port.c_str(), port.size() + 1);
    return true;
}

std::optional<GpPortEntry> CGpPortTable::Find(const psPortDescrip& record) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const GpPortEntry& entry : m_entries) {
        if (entry.dwDeviceId != record.dwDeviceId) continue;
        // Numbers are unique among the entries, so a matching number with another name means a
        // record not filled from this entry, and searching on would find nothing.
        if (std::strncmp(entry.strPort.c_str(), record.szPortName, sizeof record.szPortName) != 0)
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

}  // namespace gpcam
