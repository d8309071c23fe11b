/*
 * Owns the main window for one test: it is built on the fixture's message box and folder picker,
 * driven by pumping events, and destroyed by CloseMainDlg or at the latest in TearDown.
 */
#include "AppFixture.h"

#include <algorithm>
#include <filesystem>

#include "app/CMainDlg.h"

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::TearDown() {
    m_pMainDlg.reset();
}

CMainDlg& AppFixture::StartMainDlg(CConnectHooks hooks) {
    // On a second call the new window is built, and connects, before the assignment destroys the
    // old one.
    m_pMainDlg =
        std::make_unique<CMainDlg>(&m_messageBox, &m_pathPicker, nullptr, std::move(hooks));
    m_pMainDlg->show();
    return *m_pMainDlg;
}

void AppFixture::CloseMainDlg() {
    m_pMainDlg.reset();
}

void AppFixture::WaitUntilIdle() {
    // Until the input queued during the shot has been dropped too: a click
    // after this is the user's next one.
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->IsBusy() && !m_pMainDlg->DropsInput(); }))
        << "the shot never ended";
}

std::vector<std::string> AppFixture::ShotFiles() const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    const std::string folder = HomePath("V1Azudar/2001/07");
    // No folder yet means no shot was saved: an empty list, not an error.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so tests could not compare the names unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

void ConnectedAppFixture::SetUp() {
    AppFixture::SetUp();
    StartMainDlg();
    // A fatal failure here keeps the test body from running.
    ASSERT_TRUE(m_pMainDlg->IsConnected());
}
