#include "AppFixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/CMainDlg.h"
#include "platform/DriveTable.h"
#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"
#include "simcam/SimFaults.h"

AppFixture::AppFixture() = default;
AppFixture::~AppFixture() = default;

void AppFixture::SetUp() {
    char pattern[] = "/tmp/shotlinker-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_strRoot = pattern;
    m_strHome = m_strRoot + "/home";
    m_strConfig = m_strRoot + "/config";
    std::filesystem::create_directories(m_strHome);
    std::filesystem::create_directories(m_strConfig);
    std::filesystem::create_directories(m_strRoot + "/data");
    setenv("HOME", m_strHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_strConfig.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_strRoot + "/data").c_str(), 1);

    platform::RegistryLocation location = platform::DefaultRegistryLocation();
    location.strUserHive = UserHive();
    m_pRegistry = std::make_unique<platform::CScopedRegistry>(location);
    platform::SetDrives(platform::CDriveTable::FromEnvironment());
    platform::SetClock(&m_clock);

    simcam::Faults().Reset();
    UseCamera("PowerShot G2");
    psSelectSetupLibrary(simcam::SetupApi());
}

void AppFixture::TearDown() {
    m_pMainDlg.reset();
    simcam::Faults().Reset();
    platform::SetClock(nullptr);
    m_pRegistry.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_strRoot, ignored);
}

void AppFixture::UseCamera(const std::string& model) {
    SetSimConfig(simcam::DefaultConfigFor(model));
}

void AppFixture::SetSimConfig(const simcam::SimConfig& config) {
    simcam::SetConfig(config);
    simcam::SetTimingForTests();
}

CMainDlg& AppFixture::StartMainDlg() {
    m_pMainDlg = std::make_unique<CMainDlg>(&m_messageBox, &m_folderPicker);
    m_pMainDlg->show();
    return *m_pMainDlg;
}

void AppFixture::CloseMainDlg() {
    m_pMainDlg.reset();
}

void AppFixture::WaitUntilIdle() {
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->IsBusy(); })) << "the shot never ended";
}

bool AppFixture::PumpUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

void AppFixture::OnNextModal(std::function<void(QWidget*)> action) {
    // Polls from the event loop that the modal dialog runs.
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

std::string AppFixture::HomePath(const std::string& relative) const {
    return m_strHome + "/" + relative;
}
