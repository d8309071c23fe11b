// The web page of a running station, as `station run` starts it when the
// station file has [web] listen: the web module opened, its server started
// (the token made or read in the station's state folder). It stands
// between the loop and its sleeper: before each wait it carries out the
// page's requests and publishes the status, and a request wakes the wait
// early, so the server's threads never touch the station. A page that
// cannot start is said in the log; the station shoots on without it.
#pragma once

#include "station/RunStation.h"
#include "web/WebModule.h"

class CStation;
struct CStationFile;

class CStationWeb : public IStationSleeper {
public:
    CStationWeb(const CStationFile& file, CStation& station, IStationSleeper& sleeper);
    ~CStationWeb() override;
    CStationWeb(const CStationWeb&) = delete;
    CStationWeb& operator=(const CStationWeb&) = delete;

    void SleepUntil(std::int64_t wakeMs, const std::function<bool()>& stop) override;

private:
    CStation& m_station;
    IStationSleeper& m_sleeper;
    const WebModuleApi* m_pApi = nullptr;
    WebModuleServer* m_pServer = nullptr;
};
