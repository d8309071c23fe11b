// ShotLinker: controls a Canon PowerShot G1, G2 or Pro90 IS (or the
// simulated camera) from one window.
#include "app/CMainApp.h"

int main(int argc, char** argv) {
    CMainApp app(argc, argv);
    app.InitInstance();
    return 0;
}
