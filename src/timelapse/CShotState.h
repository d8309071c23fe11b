// The state of the camera's shots within a sequence: the shot released and
// not yet written down, and since when the camera counts as idle (a shot
// is released only once it has been idle a while, so it has settled).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "timelapse/CRecordedShot.h"

class CShotState {
public:
    // The camera is seen at a tick: busy (a shot in progress) or not, at
    // `now` (monotonic seconds).
    void TrackIdle(bool busy, std::int64_t now);
    // The camera counts as idle from the tick after `now`.
    void IdleFrom(std::int64_t now) { m_tIdleSince = now; }
    // Idle for two ticks after the shot was seen finished.
    bool Settled(std::int64_t now) const { return m_tIdleSince > 0 && m_tIdleSince < now; }

    // A shot released: shot `number` (counting from 1), due and released
    // at these wall-clock times.
    void Open(int number, std::time_t due, std::time_t released);
    bool IsOpen() const { return m_bOpen; }
    // A file of the open shot saved at `wall`.
    void Saved(const std::string& file, std::time_t wall);
    // The first error of the open shot is the one it is recorded with.
    void Failed(const std::string& error);
    bool Failed() const { return !m_strError.empty(); }
    // The open shot as the record has it while it is on its way.
    CRecordedShot OnItsWay(const std::string& picture) const;
    // Ends the open shot: saved, or not saved and why.
    CRecordedShot Close();
    // Whether the shot last closed saved a file.
    bool LastSaved() const { return !m_shot.files.empty(); }

private:
    // When the camera starts to count as idle; 0 while a shot is in progress.
    std::int64_t m_tIdleSince = 0;
    bool m_bOpen = false;
    CRecordedShot m_shot;
    std::string m_strError;
};
