/*
 * Gives the window tests one QApplication, made before the first test by a global test
 * environment, and gives each test its own registry, clock and simulated camera. The fixture's
 * constructor installs these for the whole process; its destructor resets the faults, the clock
 * and the registry for the next test.
 */
#include "TestSupport.h"

#include <QTest>
#include <QTimer>

#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"

namespace {

class CQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_pApp = std::make_unique<QApplication>(m_argc, m_argv);
        m_pApp->setQuitOnLastWindowClosed(false);
    }
    // Destroyed before the program ends, so what the platform holds is freed.
    void TearDown() override { m_pApp.reset(); }

private:
    // Members rather than locals, because QApplication keeps references to argc and argv for as
    // long as it lives.
    int m_argc = 1;
    char m_name[16] = "appextras_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_pApp;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new CQtEnvironment);

}  // namespace

QApplication& TestApp() {
    return *qApp;
}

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
    // The clock is a member of this fixture, so the global pointer to it has to go before the
    // member does.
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
        // Stopped before the action runs, as the action may run an event loop of its own in which
        // the timer would fire again.
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}
