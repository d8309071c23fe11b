// A fake main window whose shots take a scripted number of seconds, a view
// and a record that remember what they were given, and a fixture that moves
// the clock one tick at a time.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "support/CFollowingClock.h"
#include "timelapse/CTimeLapseSequencer.h"

namespace sequencer_test {

constexpr std::time_t kT0 = 1'000'000;  // far from 0, which means "busy" to the sequencer

struct FakeHost : ITimeLapseHost {
    explicit FakeHost(const std::time_t& clock) : now(clock) {}
    bool IsBusy() const override { return now < busyUntil; }
    bool IsConnected() const override { return connected; }
    void DoRelease() override {
        releases.push_back(now - kT0);
        log.push_back("release");
        if (connected) {
            const size_t shot = releases.size() - 1;
            busyUntil = now + (shot < durations.size() ? durations[shot] : durations.back());
        }
        if (onRelease) {
            onRelease();
        }
    }
    void ConnectIfNeeded() override {
        log.push_back("connect");
        connects.push_back(now - kT0);
        connected = true;
    }
    std::string PictureOnItsWay() const override {
        return IsBusy() ? "IMG_" + std::to_string(releases.size()) : "";
    }
    void DisconnectIfConnected() override {
        log.push_back("disconnect");
        disconnects.push_back(now - kT0);
        connected = false;
    }

    const std::time_t& now;
    std::vector<std::time_t> durations{3};  // seconds each shot keeps the window busy
    std::time_t busyUntil = 0;
    bool connected = true;
    std::function<void()> onRelease;
    std::vector<std::time_t> releases, connects, disconnects;  // seconds after Start
    std::vector<std::string> log;
};

// A host whose camera is lost and comes back only once the clock reaches
// `backAt`.
struct FlakyHost : FakeHost {
    using FakeHost::FakeHost;
    void ConnectIfNeeded() override {
        log.push_back("connect");
        connects.push_back(now - kT0);
        if (now >= backAt) connected = true;
    }
    std::time_t backAt = 0;
};

struct FakeView : ITimeLapseView {
    void SetStatusText(const std::string& text) override {
        status = text;
        statusLog.push_back(text);
    }
    void SetRunning(bool on) override { running.push_back(on); }
    void ShowError(const std::string& text, const std::string& caption) override {
        errors.push_back(caption + "|" + text);
    }
    void ShowPlanWarning(const std::string& text) override { planWarnings.push_back(text); }
    std::string status;
    std::vector<std::string> planWarnings;
    std::vector<std::string> statusLog;
    std::vector<bool> running;
    std::vector<std::string> errors;
};

// Each event as one line, times in seconds after kT0.
struct FakeRecord : ITimeLapseRecord {
    void SequenceStarted(const CSequenceSchedule& s) override {
        lines.push_back("start " + std::to_string(s.nShots) + "x" + std::to_string(s.nInterval) +
                        " at " + std::to_string(s.tStart - kT0));
    }
    void SequenceResumed(std::time_t now, int fromShot) override {
        lines.push_back("resumed at " + std::to_string(now - kT0) + " from " +
                        std::to_string(fromShot));
    }
    // Apart from `lines`, which hold what the record keeps in the end.
    void ShotReleased(const CRecordedShot& shot) override {
        released.push_back(std::to_string(shot.nShot) + " " + shot.strOutcome + " " +
                           (shot.files.empty() ? "" : shot.files[0]));
    }
    void ShotEnded(const CRecordedShot& shot) override {
        auto t = [](std::time_t v) { return v == 0 ? std::string("-") : std::to_string(v - kT0); };
        std::string line = std::to_string(shot.nShot) + " due " + t(shot.tDue) + " released " +
                           t(shot.tReleased) + " saved " + t(shot.tSaved) + " ";
        for (const std::string& file : shot.files) line += file + " ";
        lines.push_back(line + shot.strOutcome);
        shots.push_back(shot);
    }
    void WallClockJumped(std::time_t now, std::int64_t jumpSecs) override {
        lines.push_back("clock at " + std::to_string(now - kT0) + " set by " +
                        std::to_string(jumpSecs));
    }
    void SequenceEnded(std::time_t now, const std::string& text) override {
        lines.push_back("end at " + std::to_string(now - kT0) + " " + text);
    }
    std::vector<std::string> lines;
    std::vector<std::string> released;
    std::vector<CRecordedShot> shots;
};

class Sequencer : public ::testing::Test {
protected:
    // One timer tick per second until the sequence stops or `limit` ticks passed.
    void RunUntilIdle(int limit, bool disconnectBetween = false) {
        for (int i = 0; i < limit && seq.IsRunning(); ++i) {
            Tick(disconnectBetween);
        }
    }
    void Tick(bool disconnectBetween = false) {
        ++now;
        ReportFinishedShot();
        seq.OnTimer(disconnectBetween);
    }
    // As the main window does when `reportShots` is set: a shot's file and
    // its end reach the sequencer once the fake camera is done with it.
    void ReportFinishedShot() {
        if (!reportShots || reported == host.releases.size() || now < host.busyUntil) return;
        reported = host.releases.size();
        if (!host.connected) return;
        seq.ShotSaved("IMG_" + std::to_string(reported) + ".jpg");
        seq.ShotEnded("");
    }
    std::time_t Elapsed() const { return now - kT0; }

    std::time_t now = kT0;
    CFollowingClock clock{now};
    FakeHost host{now};
    FakeView view;
    CTimeLapseSequencer seq{host, view, clock};
    bool reportShots = false;
    size_t reported = 0;
};

}  // namespace sequencer_test
