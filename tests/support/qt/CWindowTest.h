// A fixture for tests of the windows: the QApplication, a private world with
// the simulated camera (a PowerShot G2 with zero delays), a clock that stands
// on 15 July 2001, and a message box that records instead of blocking.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <ctime>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "simcam/SimConfig.h"
#include "support/CRecordingMessageBox.h"
#include "support/CTestEnvironment.h"

class CWindowTest : public ::testing::Test {
protected:
    // 15 July 2001, 12:00 UTC: the same date in every time zone.
    static constexpr std::time_t kNow = 995198400;

    CWindowTest();
    ~CWindowTest() override;

    // The simulated camera that the next connection finds.
    void UseCamera(const std::string& model);
    void SetSimConfig(const simcam::SimConfig& config);

    // Runs the event loop until `done` holds (false after 10 s).
    static bool PumpUntil(const std::function<bool()>& done);
    // Runs `action` on the next modal dialog once the loop that shows it runs.
    static void OnNextModal(std::function<void(QWidget*)> action);

    // Host path of a path under the home folder, e.g. "V1Azudar/2001/07".
    std::string HomePath(const std::string& relative) const;

    CTestEnvironment m_env;
    platform::CManualClock m_clock{kNow};
    CRecordingMessageBox m_messageBox;
};
