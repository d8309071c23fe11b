/*
 * Holds the switches that make the simulated camera misbehave. One mutex guards all settings:
 * setters store a value, and getters return copies, so callers never hold a reference into the
 * guarded data. Most settings persist until changed, but a transfer cut is used up by the first
 * transfer it applies to. Raising an event stores nothing and goes straight to the open
 * connections.
 */
#include "simcam/SimFaults.h"

#include "simcam/SimConnection.h"

namespace simcam {

void CSimFaults::FailCommand(uint32_t command, psResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero removes the entry instead of storing it, so a result found by CommandFailure is always
    // a real failure.
    if (result == 0)
        m_commandFailures.erase(command);
    else
        m_commandFailures[command] = result;
}

std::optional<psResult> CSimFaults::CommandFailure(uint32_t command) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_commandFailures.find(command);
    if (found == m_commandFailures.end()) return std::nullopt;
    return found->second;
}

void CSimFaults::CutNextTransfer(uint32_t bytes, psResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Arming again replaces a cut that has not been used yet.
    m_transferCut = SimTransferCut{bytes, result};
}

std::optional<SimTransferCut> CSimFaults::TakeTransferCut(size_t length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The transfer must be strictly longer than the cut: with 1000 bytes armed, a transfer of 1000
    // leaves it armed and one of 1001 takes it. Test and reset share one lock, so two transfers
    // cannot both get the same cut.
    if (!m_transferCut || length <= m_transferCut->nBytes) return std::nullopt;
    std::optional<SimTransferCut> cut = m_transferCut;
    m_transferCut.reset();
    return cut;
}

std::optional<SimTransferCut> CSimFaults::PendingTransferCut() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transferCut;
}

void CSimFaults::SetCorruptJpeg(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bCorruptJpeg = on;
}

bool CSimFaults::CorruptJpeg() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bCorruptJpeg;
}

void CSimFaults::SetUndecodableJpeg(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bUndecodableJpeg = on;
}

bool CSimFaults::UndecodableJpeg() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bUndecodableJpeg;
}

void CSimFaults::SetCardFreeKilobytes(std::optional<uint32_t> kilobytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cardFreeKilobytes = kilobytes;
}

std::optional<uint32_t> CSimFaults::CardFreeKilobytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cardFreeKilobytes;
}

void CSimFaults::SetExifDamage(SimExifDamage damage) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exifDamage = damage;
}

SimExifDamage CSimFaults::ExifDamage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exifDamage;
}

// Takes no lock on m_mutex, so connection code reached from here can read the fault settings
// without deadlocking. Returns 0 when no connection is open.
int CSimFaults::RaiseEvent(uint32_t eventCode) {
    int reached = 0;
    CSimConnection::ForEachOpen([&](CSimConnection& connection) {
        connection.RaiseEvent(eventCode);
        ++reached;
    });
    return reached;
}

// A newly added setting has to be cleared here as well. Events already raised are not undone.
void CSimFaults::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commandFailures.clear();
    m_transferCut.reset();
    m_bCorruptJpeg = false;
    m_bUndecodableJpeg = false;
    m_exifDamage = SimExifDamage::None;
    m_cardFreeKilobytes.reset();
}

CSimFaults& Faults() {
    static CSimFaults faults;
    return faults;
}

}  // namespace simcam
