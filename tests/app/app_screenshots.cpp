// Renders the main window after a shot, the histogram window, the dialogs,
// the Shots window, the picture viewer and the help window into PNG files,
// for the documentation:
//   app_screenshots <output folder> [dpi]
// (with a dpi, the windows are laid out for a screen of that many dots per
// inch, as at 144 on a large screen).
// Runs against the simulated camera in a home folder of its own, on
// whatever platform Qt is given (offscreen works).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "CScriptedPathPicker.h"
#include "app/CCameraSettingsDlg.h"
#include "app/CDialogTemplate.h"
#include "app/CDialogUnits.h"
#include "app/CHelpWindow.h"
#include "app/CHistogramDlg.h"
#include "app/CMainDlg.h"
#include "app/CMainWindowExtras.h"
#include "app/CPictureViewer.h"
#include "app/CShotsDlg.h"
#include "app/CTimeLapseDlg.h"
#include "app/MainDlgIds.h"
#include "platform/ProgramPaths.h"
#include "simcam/SimConfig.h"
#include "support/CRecordingMessageBox.h"
#include "support/CTestEnvironment.h"

namespace {

bool Save(QWidget& widget, const std::string& path) {
    if (widget.grab().save(QString::fromStdString(path), "PNG")) return true;
    std::fprintf(stderr, "app_screenshots: cannot write %s\n", path.c_str());
    return false;
}

// Saves the next modal dialog once it shows (after `prepare`, if any), then
// closes it.
void SaveNextModal(const std::string& path, bool* saved,
                   std::function<void(QWidget&)> prepare = {}) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, path, saved, prepare] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        if (prepare) {
            prepare(*modal);
            QTest::qWait(50);
        }
        *saved = Save(*modal, path);
        static_cast<QDialog*>(modal)->reject();
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: app_screenshots <output folder> [dpi]\n");
        return 2;
    }
    if (argc == 3) CDialogUnits::SetDotsPerInchForTests(std::atoi(argv[2]));
    const std::string output = std::filesystem::absolute(argv[1]).string();
    // The private world first, so not even Qt's start looks at the real home.
    CTestEnvironment env;
    QApplication app(argc, argv);

    int result = 0;
    {
        CRecordingMessageBox messageBox;
        CScriptedPathPicker picker;
        CMainDlg dlg(&messageBox, &picker);
        dlg.show();
        dlg.OnRelease();
        if (!QTest::qWaitFor([&dlg] { return !dlg.IsBusy(); }, 20000)) {
            std::fprintf(stderr, "app_screenshots: the shot never ended\n");
            result = 1;
        }
        QTest::qWait(100);  // let every paint land
        if (!Save(dlg, output + "/main-window.png")) result = 1;
        Control<QCheckBox>(dlg, mainDlg::kIdHistogram)->click();
        QTest::qWait(100);
        if (!Save(dlg.HistogramDlg(), output + "/histogram.png")) result = 1;
        bool saved = false;
        SaveNextModal(output + "/more-settings.png", &saved);
        dlg.OnMoreSettings();
        if (!saved) result = 1;
        SaveNextModal(output + "/image-attributes.png", &saved);
        dlg.OnAttributes();
        if (!saved) result = 1;
        SaveNextModal(output + "/time-lapse.png", &saved);
        dlg.OnTimeLapse();
        if (!saved) result = 1;
        // An interval too short for the camera: the plan warning, and the
        // tip that holds it whole.
        SaveNextModal(output + "/time-lapse-plan-warning.png", &saved, [&](QWidget& dialog) {
            Control<QLineEdit>(dialog, CTimeLapseDlg::kIdShots)->setText("10");
            Control<QLineEdit>(dialog, CTimeLapseDlg::kIdInterval)->setText("1");
            auto* status = Control<QLineEdit>(dialog, CTimeLapseDlg::kIdStatus);
            QToolTip::showText(status->mapToGlobal(QPoint(10, status->height())), status->toolTip(),
                               status);
            QTest::qWait(100);
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QTipLabel") && top->isVisible())
                    Save(*top, output + "/time-lapse-plan-warning-tip.png");
        });
        dlg.OnTimeLapse();
        if (!saved) result = 1;
        {
            CCameraSettingsDlg camera(
                messageBox, [] {}, &dlg);
            camera.show();
            QTest::qWait(50);
            if (!Save(camera, output + "/camera-settings.png")) result = 1;
        }
        // A few more shots with other white balances for the Shots window.
        for (int balance : {1, 3, 5}) {
            Control<QComboBox>(dlg, mainDlg::kIdWhiteBalance)->setCurrentIndex(balance);
            dlg.OnRelease();
            if (!QTest::qWaitFor([&dlg] { return !dlg.IsBusy(); }, 20000)) result = 1;
        }
        dlg.Extras().ShowShots();
        QTest::qWait(200);
        if (!Save(dlg.Extras().Shots(), output + "/shots.png")) result = 1;
        dlg.Extras().ShowViewer();
        if (CPictureViewer* viewer = dlg.Extras().Viewer()) {
            viewer->resize(800, 640);
            QTest::qWait(200);
            if (!Save(*viewer, output + "/picture-viewer.png")) result = 1;
        } else {
            result = 1;
        }
        CHelpWindow help;
        if (!help.ShowFile(platform::ExecutableFolder() + "/ShotLinker.htm")) result = 1;
        QTest::qWait(200);
        if (!Save(help, output + "/help-window.png")) result = 1;
        // No camera: the status line says why, with no box, whole in its tip.
        simcam::SimConfig config = simcam::GetConfig();
        config.bAttached = false;
        simcam::SetConfig(config);
        dlg.OnConnect();
        CConnectHooks hooks;
        hooks.chooseBackend = [] { return std::string("libgphoto2"); };
        hooks.failureHint = [] {
            return std::string(
                "No camera found on USB. Connect a Canon PowerShot G1, G2 or Pro90 IS, switch it "
                "on with its dial at a shooting position and connect again.");
        };
        CMainDlg unconnected(&messageBox, &picker, nullptr, hooks);
        unconnected.show();
        QTest::qWait(100);
        if (!Save(unconnected, output + "/main-window-no-camera.png")) result = 1;
        config.bAttached = true;
        simcam::SetConfig(config);
        for (const CShownBox& box : messageBox.boxes)
            std::fprintf(stderr, "box \"%s\": %s\n", box.strCaption.c_str(), box.strText.c_str());
    }
    return result;
}
