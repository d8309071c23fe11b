#include "app/CMainApp.h"

#include <QTimer>
#include <cstdio>

#include "app/CAppIcon.h"
#include "app/CMainDlg.h"
#include "app/CPrintedMessageBox.h"
#include "app/CSimCameraSettingsDlg.h"
#include "backend/CCameraSettings.h"
#include "backend/CameraBackend.h"
#include "backend/RealCameraModule.h"
#include "psdk/psCCamera.h"
#include "simcam/SimConfig.h"

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("ShotLinker"));
    setOrganizationName(QStringLiteral("Orvalent Systems"));
    setWindowIcon(CAppIcon::Create());
    // Every window closes before the program ends; the main window's end is
    // the program's end, not the last window's.
    setQuitOnLastWindowClosed(false);
}

bool CMainApp::InitInstance() {
    // The simulated camera starts as it was configured last, with its
    // settings window; it is the camera unless the backend setting finds a
    // real one (looked for again before every connection).
    simcam::SetConfig(simcam::LoadConfig());
    InstallSimCameraSettingsDialog();
    CConnectHooks hooks;
    hooks.chooseBackend = [] {
        std::string backend;
        SelectCameraBackend(&backend);
        return backend;
    };
    // From then on "auto" keeps to a real camera that goes away.
    hooks.onConnected = [] { NoteCameraConnected(); };
    // A real camera can be held by another program; say how to free it.
    hooks.failureHint = CameraBackendFailureHint;
    // Which real camera, whether shots stay on its card, the debug log:
    // in force before the first connection.
    std::string logError;
    const bool logReady = ApplyRealCameraSettings(LoadCameraSettings(), &logError);
    // A start-up check must not stop at a box nobody will answer.
    CPrintedMessageBox printedBoxes;
    CMainDlg dialog(m_bStartupCheck ? &printedBoxes : nullptr, nullptr, nullptr, std::move(hooks));
    SetRealCameraNoticeHandler([&dialog](const std::string& text) { dialog.SetStatusText(text); });
    if (!logReady)
        dialog.MessageBox().Show("Unable to write the debug log: " + logError, "ERROR",
                                 platform::MbIcon::Stop, platform::MbButtons::Ok);
    // The first turn of the window's message loop: the window is shown.
    if (m_bStartupCheck)
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            std::printf("%s\n", dialog.StatusText().c_str());
            std::fflush(stdout);
            m_nExitCode = dialog.IsConnected() ? 0 : 1;
            dialog.done(QDialog::Accepted);
        });
    dialog.exec();
    SetRealCameraNoticeHandler(nullptr);
    return false;
}
