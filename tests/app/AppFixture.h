// A fixture for the windows: a temporary home folder (drive C:), XDG
// folders and user hive of its own, a clock that stands on 15 July 2001, the
// simulated camera with zero delays, and a recording message box.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "CRecordingMessageBox.h"
#include "CScriptedFolderPicker.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "simcam/SimConfig.h"

class CMainDlg;

class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // 15 July 2001, 12:00 UTC: the same date in every time zone.
    static constexpr std::time_t kNow = 995198400;

    void SetUp() override;
    void TearDown() override;

    // The simulated camera that the next connection finds.
    void UseCamera(const std::string& model);
    void SetSimConfig(const simcam::SimConfig& config);

    // Creates the main window (which connects at once) and shows it.
    CMainDlg& StartMainDlg();
    // Destroys the main window, which writes the settings store.
    void CloseMainDlg();

    // Runs posted camera work until the shot in progress has ended.
    void WaitUntilIdle();
    // Runs the event loop until `done` holds (false after 10 s).
    static bool PumpUntil(const std::function<bool()>& done);
    // Runs `action` on the next modal dialog once it is shown.
    static void OnNextModal(std::function<void(QWidget*)> action);

    // Host path of a path under the home folder, e.g. "V1Azudar/2001/07".
    std::string HomePath(const std::string& relative) const;
    std::string UserHive() const { return m_strConfig + "/ShotLinker/user.hive"; }

    CRecordingMessageBox m_messageBox;
    CScriptedFolderPicker m_folderPicker;
    platform::CManualClock m_clock{kNow};
    std::unique_ptr<CMainDlg> m_pMainDlg;
    std::string m_strRoot;
    std::string m_strHome;
    std::string m_strConfig;

private:
    std::unique_ptr<platform::CScopedRegistry> m_pRegistry;
};
