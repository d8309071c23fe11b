#include "support/qt/CWindowTest.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "support/qt/CQtTestApplication.h"

CWindowTest::CWindowTest() {
    TestApp();
    platform::SetClock(&m_clock);
    UseCamera("PowerShot G2");
}

CWindowTest::~CWindowTest() {
    platform::SetClock(nullptr);
}

void CWindowTest::UseCamera(const std::string& model) {
    SetSimConfig(simcam::DefaultConfigFor(model));
}

void CWindowTest::SetSimConfig(const simcam::SimConfig& config) {
    simcam::SetConfig(config);
    simcam::SetTimingForTests();
}

bool CWindowTest::PumpUntil(const std::function<bool()>& done) {
    // Generous: under the sanitizers on a loaded machine one shot can take
    // many seconds; only what never happens should fail here.
    return QTest::qWaitFor(done, 120000);
}

void CWindowTest::OnNextModal(std::function<void(QWidget*)> action) {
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

std::string CWindowTest::HomePath(const std::string& relative) const {
    return m_env.Home() + "/" + relative;
}
