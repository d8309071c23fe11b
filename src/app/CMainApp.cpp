#include "app/CMainApp.h"

#include "app/CAppIcon.h"
#include "app/CMainDlg.h"
#include "app/CSimCameraSettingsDlg.h"
#include "backend/CameraBackend.h"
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
    // real one (and looks again before every later connection).
    simcam::SetConfig(simcam::LoadConfig());
    InstallSimCameraSettingsDialog();
    SelectCameraBackend(nullptr);
    CMainDlg dialog;
    dialog.SetBeforeConnect([] { SelectCameraBackend(nullptr); });
    dialog.exec();
    return false;
}
