#include "TestSupport.h"

#include <QTest>
#include <QTimer>

#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"

CSimulatedCameraTest::CSimulatedCameraTest() {
    TestApp();
    platform::RegistryLocation location = platform::DefaultRegistryLocation();
    location.strUserHive = (m_home.Root() / "config" / "ShotLinker" / "user.hive").string();
    m_pRegistry = std::make_unique<platform::CScopedRegistry>(location);
    platform::SetDrives(platform::CDriveTable::FromEnvironment());
    platform::SetClock(&m_clock);
    simcam::Faults().Reset();
    UseCamera("PowerShot G2");
    psSelectSetupLibrary(simcam::SetupApi());
}

CSimulatedCameraTest::~CSimulatedCameraTest() {
    simcam::SetSettingsDialogHandler({});
    simcam::Faults().Reset();
    platform::SetClock(nullptr);
    m_pRegistry.reset();
}

void CSimulatedCameraTest::UseCamera(const std::string& model) {
    simcam::SetConfig(simcam::DefaultConfigFor(model));
    simcam::SetTimingForTests();
}

bool CSimulatedCameraTest::PumpUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 10000);
}

void CSimulatedCameraTest::OnNextModal(std::function<void(QWidget*)> action) {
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
