#include "app/CMainApp.h"

#include "app/CAppIcon.h"
#include "app/CMainDlg.h"
#include "app/CSimCameraSettingsDlg.h"
#include "backend/CameraBackend.h"
#include "gpcam/GpNotices.h"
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
    CMainDlg dialog(nullptr, nullptr, nullptr, std::move(hooks));
    gpcam::SetNoticeHandler([&dialog](const std::string& text) { dialog.SetStatusText(text); });
    dialog.exec();
    gpcam::SetNoticeHandler(nullptr);
    return false;
}
