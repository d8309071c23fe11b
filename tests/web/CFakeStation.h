// A station for the web server's tests: it shoots with the simulated
// camera's picture synthesis into a dated folder, keeps each day's record in
// memory, publishes latest.jpg atomically, and does what the server asks on
// its own shooting thread, as the real station's loop does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "web/IWebStation.h"

class CFakeStation : public IWebStation {
public:
    explicit CFakeStation(std::string strFolder);
    ~CFakeStation() override;

    // Takes a shot saved at wall-clock time `t`, its exposure compensation
    // `thirds` (-6 .. 6) changing its brightness; returns the picture's name.
    std::string Shoot(std::time_t t, int thirds = 0, bool bOnDemand = false,
                      int nSizeCode = 2 /* small */);
    void Miss(std::time_t t, const std::string& reason);
    // Starts the shooting loop: a shot every `interval` on the monotonic
    // clock, each one recording how late it came.
    void RunLoop(std::chrono::milliseconds interval);
    // The picture size the loop shoots (psImageSize: 0 large .. 2 small).
    void SetLoopSize(int nSizeCode) { m_nLoopSize = nSizeCode; }
    void StopLoop();
    // The longest a shot of the loop came after its time, so far.
    std::chrono::milliseconds LongestLateness() const;
    int LoopShots() const { return m_nLoopShots; }
    int OnDemandShots() const { return m_nOnDemandShots; }
    bool Paused() const { return m_bPaused; }
    std::string Today() const;
    void SetPlan(const CWebPlan& plan) { m_plan = plan; }

    CWebStatus Status() const override;
    std::optional<std::vector<CWebShot>> Shots(const std::string& day) const override;
    std::optional<CWebPlan> Plan(const std::string& day) const override;
    std::string PictureFolder() const override { return m_strFolder; }
    std::optional<std::string> PicturePath(const std::string& day,
                                           const std::string& name) const override;
    std::string LatestPath() const override { return m_strFolder + "/latest.jpg"; }
    CWebControlResult ShootNow() override;
    CWebControlResult Pause() override;
    CWebControlResult Resume() override;

private:
    void Loop(std::chrono::milliseconds interval);
    std::string DayFolder(const std::string& day) const;

    const std::string m_strFolder;
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<CWebShot>> m_mapDays;
    CWebStatus m_status;
    CWebPlan m_plan;
    int m_nNextNumber = 1;
    int m_nLoopSize = 2;
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bShootNow{false};
    std::atomic<int> m_nLoopShots{0};
    std::atomic<int> m_nOnDemandShots{0};
    std::atomic<long long> m_nLongestLateMs{0};
    bool m_bStopping = false;
    std::condition_variable m_cvStop;
    std::thread m_threadLoop;
};
