/*
 * Derives a state word from a status snapshot by testing conditions in a fixed order, then builds
 * the sentence from that word, so the two agree. Where several conditions hold, the first one
 * tested wins.
 */
#include "web/StationStatusWords.h"

#include <cstdio>

namespace {

// Local time of day, such as "09:05:00"; the remainders bound each field to two digits, so the
// text fits the buffer.
std::string Clock(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour % 24, local.tm_min % 60,
                  local.tm_sec % 61);
    return text;
}

std::string NextShot(const CStationStatus& status) {
    return status.tNextShot ? "; the next shot at " + Clock(status.tNextShot) : "";
}

}  // namespace

std::string StationStateWord(const CStationStatus& status) {
    // A storage problem outranks a pause, and a station outside its windows is "idle" even with no
    // camera connected.
    if (!status.bRunning || !status.strStorage.empty()) return "stopped";
    if (status.bPaused) return "paused";
    if (status.nWindow == 0) return "idle";
    if (!status.bConnected) return "waiting";
    return "shooting";
}

std::string StationStatusSentence(const CStationStatus& status) {
    const std::string state = StationStateWord(status);
    // Both cases below share the word "stopped", so they are told apart by the fields and not by
    // the word.
    if (!status.bRunning) return "The station is not running (" + status.strConnection + ").";
    if (!status.strStorage.empty()) return "Not shooting: " + status.strStorage + ".";
    if (state == "paused") return "Paused from the web page: no shots until it is resumed.";
    if (state == "idle") return "Outside the shooting windows" + NextShot(status) + ".";
    if (state == "waiting")
        return "Shooting in window " + std::to_string(status.nWindow) +
               ", waiting for the camera (" + status.strConnection + ")" + NextShot(status) + ".";
    return "Shooting in window " + std::to_string(status.nWindow) + " with the " +
           (status.strCamera.empty() ? "camera" : status.strCamera) + NextShot(status) + ".";
}
