/*
 * Keeps a bounded queue of recent shots under one mutex, numbering them from 1; Find returns a
 * copy, so a caller's shot stays valid after the table drops the original.
 */
#include "gpcam/CGpShotTable.h"

#include <algorithm>

namespace gpcam {

uint32_t CGpShotTable::Add(GpShot shot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    shot.nNumber = ++m_nLast;
    m_shots.push_back(std::move(shot));
    while (m_shots.size() > kKept) m_shots.pop_front();
    return m_nLast;
}

std::optional<GpShot> CGpShotTable::Find(uint32_t number) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const GpShot& shot : m_shots)
        if (shot.nNumber == number) return shot;
    return std::nullopt;
}

void CGpShotTable::MarkTaken(uint32_t number, bool fullView) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find_if(m_shots.begin(), m_shots.end(),
                           [number](const GpShot& shot) { return shot.nNumber == number; });
    // The eighth newer shot pushes this one out of the table in Add, so a missing number is normal
    // and ignored.
    if (it == m_shots.end()) return;
    (fullView ? it->bFullViewTaken : it->bThumbnailTaken) = true;
}

void CGpShotTable::Remove(uint32_t number) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_shots, [number](const GpShot& shot) { return shot.nNumber == number; });
}

}  // namespace gpcam
