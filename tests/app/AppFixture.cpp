#include "AppFixture.h"

#include "app/CMainDlg.h"

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::TearDown() {
    m_pMainDlg.reset();
}

CMainDlg& AppFixture::StartMainDlg(CConnectHooks hooks) {
    m_pMainDlg =
        std::make_unique<CMainDlg>(&m_messageBox, &m_folderPicker, nullptr, std::move(hooks));
    m_pMainDlg->show();
    return *m_pMainDlg;
}

void AppFixture::CloseMainDlg() {
    m_pMainDlg.reset();
}

void AppFixture::WaitUntilIdle() {
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->IsBusy(); })) << "the shot never ended";
}

void ConnectedAppFixture::SetUp() {
    AppFixture::SetUp();
    StartMainDlg();
    ASSERT_TRUE(m_pMainDlg->IsConnected());
}
