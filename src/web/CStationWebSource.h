// What the web server reads from a running station and steers it through.
// The shooting loop publishes its status here after every pass and takes
// the page's requests here between passes (CStationWeb does both on the
// loop's thread, through the web module); the server's threads read only
// that copy, the station's day records from disk and the day plans of its
// file, so no request ever waits for the loop or touches its objects.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <map>
#include <mutex>

#include "station/CStationFile.h"
#include "station/CStationRecord.h"
#include "station/CStationStatus.h"
#include "web/IWebStation.h"

class CStationWebSource : public IWebStation {
public:
    explicit CStationWebSource(CStationFile file);

    // On the loop's thread.
    void Publish(const CStationStatus& status);
    // What the page asked since the last call (kRequest... bits), taken.
    int TakeRequests();
    bool HasRequests() const { return m_bShootNow || m_bPause || m_bResume; }
    static constexpr int kRequestShoot = 1;
    static constexpr int kRequestPause = 2;
    static constexpr int kRequestResume = 4;

    CWebStatus Status() const override;
    std::optional<std::vector<CWebShot>> Shots(const std::string& day) const override;
    std::optional<CWebPlan> Plan(const std::string& day) const override;
    std::string PictureFolder() const override { return m_file.strFolder; }
    std::optional<std::string> MoviePath(const std::string& day) const override;
    std::optional<std::string> PicturePath(const std::string& day,
                                           const std::string& name) const override;
    std::string LatestPath() const override { return m_file.strLatest; }
    CWebControlResult ShootNow() override;
    CWebControlResult Pause() override;
    CWebControlResult Resume() override;

private:
    struct CReadDay {
        CStationDay day;
        time_t tModified = 0;
        long nModifiedNanoseconds = 0;
        off_t size = -1;
    };
    // The day's record as it is on disk now (read again when it changed);
    // nullopt when the day has none.
    std::optional<CStationDay> ReadDay(const std::string& day) const;

    const CStationFile m_file;
    mutable std::mutex m_mutex;
    CStationStatus m_status;
    mutable std::map<std::string, CReadDay> m_mapDays;  // under m_mutex
    std::atomic<bool> m_bShootNow{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bResume{false};
};
