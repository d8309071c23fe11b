// What a station is doing, as one snapshot: the shooting loop makes it
// after every event and writes it beside the pictures (status.json in the
// state folder), `station status` and the web page read it. Times are wall
// clock, 0 for none.
#pragma once

#include <ctime>
#include <string>

struct CStationStatus {
    std::string strStation;  // the station file
    long nPid = 0;
    bool bRunning = false;  // false once the station ended (or was found dead)
    bool bPaused = false;   // paused through the web page
    bool bConnected = false;
    std::string strConnection;   // why it is (not) connected: "connected: PowerShot G2", ...
    std::string strCamera;       // the model last connected
    std::string strLastPicture;  // host path
    std::time_t tLastPicture = 0;
    std::time_t tNextShot = 0;
    int nWindow = 0;       // the window in force, from 1; 0 outside every window
    int nShotsToday = 0;   // saved
    int nMissedToday = 0;  // missed or not saved
    long long nFreeBytes = -1;
    long long nKeepFreeBytes = 0;
    // Days the free space above keep_free lasts at today's rate; negative
    // when there is no rate yet.
    double dDaysLeft = -1;
    std::string strStorage;      // "" while above the floor, else why shooting stopped
    std::string strRecord;       // today's record
    std::string strRecordError;  // why the record could not be written; "" while it can
    std::string strTokenFile;    // the web page's token (its engineer fills it in)
    std::time_t tUpdated = 0;
    std::time_t tStarted = 0;
};

// The snapshot as the JSON object `station status --json` prints and the
// status file holds; the keys are documented in the man page.
std::string StationStatusJson(const CStationStatus& status);
// The snapshot for a person, one fact a line.
std::string StationStatusText(const CStationStatus& status);
// Reads the JSON back (from the status file); false for a text that is no
// such object.
bool ParseStationStatus(const std::string& json, CStationStatus* status);
