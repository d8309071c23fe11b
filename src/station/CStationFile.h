// A station file as read: where the pictures go, which camera, where the
// station stands, the shooting windows of a day, the profiles of settings
// they shoot with, the storage floor, the picture published after each shot
// and the hooks. Every value has been checked when ReadStationFile returns it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "controller/CShootingOverrides.h"

// One end of a window: a clock time, or a sun event with an offset.
struct CWindowBound {
    enum class Kind { kClock, kDawn, kSunrise, kSunset, kDusk };
    Kind kind = Kind::kClock;
    int nMinutes = 0;  // the clock time in minutes after midnight, or the offset
    std::string strText;
};

struct CStationWindow {
    CWindowBound from;
    CWindowBound to;
    int nInterval = 60;      // seconds
    std::string strProfile;  // "" shoots with the stored settings
    // On a day when a sun event this window names does not happen (polar
    // day or night): "sun" plans the event at the edge of the day the sun
    // stays up or down for (see PlanDay), "skip" leaves the window out.
    bool bSkipWithoutSun = false;
    int nLine = 0;  // in the file, for messages
};

// The settings a profile sets, in the order the file gives them; the rest
// keep the stored settings.
struct CStationProfile {
    std::vector<std::pair<std::string, std::string>> settings;
    CShootingOverrides overrides;
};

// The day's movie ([movie]): made of the day's record once its last window
// has ended, or at a time of the day.
struct CStationMovie {
    bool bEnabled = false;  // the file has a [movie] table
    bool bAtClock = false;  // when = "HH:MM"; otherwise after the day's last window
    int nAtMinutes = 0;     // after midnight
    int nFps = 25;
    bool bDeflicker = false;
};

struct CStationFile {
    std::string strPath;    // the file itself
    std::string strFolder;  // a host path, "~" expanded
    std::string strBackend = "auto";
    std::string strPort;
    bool bHasLocation = false;
    double dLatitude = 0;
    double dLongitude = 0;
    std::vector<CStationWindow> windows;
    std::map<std::string, CStationProfile> profiles;
    long long nKeepFreeBytes = 0;
    bool bRemoveOldest = false;
    std::string strLatest;  // "" publishes nothing
    std::vector<std::string> savedHook;
    std::vector<std::string> errorHook;
    int nHookTimeout = 60;  // seconds
    // The camera stops answering this many tries in a row: its USB device
    // is reset before the next.
    int nResetAfter = 3;
    // The status file and the web page's token file live here ("" beside
    // the pictures: <folder>/.station).
    std::string strStateFolder;
    // [web] listen: where the station's web page and API listen; an empty
    // host serves none.
    std::string strWebHost;
    int nWebPort = 0;
    CStationMovie movie;
};
