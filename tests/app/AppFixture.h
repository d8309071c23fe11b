// A fixture for the main window: the window fixture's private world, clock,
// simulated camera and recording message box, a scripted folder picker, and
// the main window itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CScriptedPathPicker.h"
#include "app/CMainDlg.h"
#include "support/qt/CWindowTest.h"

class AppFixture : public CWindowTest {
protected:
    // Where the shots of the fixture's day go, under the home folder.
    static constexpr const char* kShotFolder = "V1Azudar/2001/07";

    AppFixture();
    ~AppFixture() override;

    void TearDown() override;

    // Creates the main window (which connects at once, with `hooks` in
    // place) and shows it.
    CMainDlg& StartMainDlg(CConnectHooks hooks = {});
    // Destroys the main window, which writes the settings store.
    void CloseMainDlg();

    // Runs posted camera work until the shot in progress has ended and the
    // input queued meanwhile is gone.
    void WaitUntilIdle();
    // Names of the files in the folder the shots of 15 July 2001 go to, sorted.
    std::vector<std::string> ShotFiles() const;

    CScriptedPathPicker m_pathPicker;
    std::unique_ptr<CMainDlg> m_pMainDlg;
};

// The main window started, and connected to the simulated camera, before
// every test.
class ConnectedAppFixture : public AppFixture {
protected:
    void SetUp() override;
};
