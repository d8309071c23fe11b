/*
 * Gathers one shot's result from Open to Close, which turns the files and the first error into the
 * outcome text. Saved and Failed do nothing while no shot is open. TrackIdle keeps its own time,
 * apart from the shot.
 */
#include "timelapse/CShotState.h"

void CShotState::TrackIdle(bool busy, std::int64_t now) {
    if (busy) {
        m_tIdleSince = 0;
    } else if (m_tIdleSince == 0) {
        // Zero stands for busy here, so idling from second 0 is stored as 1.
        m_tIdleSince = now + 1;
    }
}

void CShotState::Open(int number, std::time_t due, std::time_t released) {
    m_bOpen = true;
    m_shot = CRecordedShot{};
    m_shot.nShot = number;
    m_shot.tDue = due;
    m_shot.tReleased = released;
    m_strError.clear();
}

void CShotState::Saved(const std::string& file, std::time_t wall) {
    if (!m_bOpen || file.empty()) return;
    m_shot.files.push_back(file);
    m_shot.tSaved = wall;
}

void CShotState::Failed(const std::string& error) {
    if (m_bOpen && m_strError.empty()) m_strError = error;
}

CRecordedShot CShotState::OnItsWay(const std::string& picture) const {
    CRecordedShot onItsWay = m_shot;
    onItsWay.strOutcome = CRecordedShot::kOnItsWay;
    // Only the copy gets this name; m_shot.files still holds just what was saved.
    if (!picture.empty()) onItsWay.files = {picture};
    return onItsWay;
}

CRecordedShot CShotState::Close() {
    m_bOpen = false;
    if (m_shot.files.empty()) {
        m_shot.tSaved = 0;
        m_shot.strOutcome =
            "not saved: " + (m_strError.empty() ? "no picture arrived" : m_strError);
    } else {
        // An error after a file arrived does not undo the save.
        m_shot.strOutcome = m_strError.empty() ? "saved" : "saved, then: " + m_strError;
    }
    return m_shot;
}
