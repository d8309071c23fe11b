#include "app/CMainApp.h"

#include "app/CAppIcon.h"
#include "app/CMainDlg.h"
#include "app/CSimCameraSettingsDlg.h"
#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("ShotLinker"));
    setOrganizationName(QStringLiteral("Orvalent Systems"));
    setWindowIcon(CAppIcon::Create());
    // Every window closes before the program ends; the main window's end is
    // the program's end, not the last window's.
    setQuitOnLastWindowClosed(false);
}

bool CMainApp::InitInstance() {
    // The simulated camera is the one attached unless another backend is
    // chosen: it starts as it was configured last, with its settings window.
    simcam::SetConfig(simcam::LoadConfig());
    InstallSimCameraSettingsDialog();
    psSelectSetupLibrary(simcam::SetupApi());
    CMainDlg dialog;
    dialog.exec();
    return false;
}
