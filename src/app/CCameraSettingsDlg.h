// The program's "Camera settings" window, reached from the system menu:
// which camera the program talks to (automatic, the simulated camera, or a
// real one through libgphoto2), which real camera when several are
// attached, whether shots stay on its card, libgphoto2's debug log, whether
// an unattended time-lapse keeps going after a lost camera and for how
// long, and a button for the camera driver's own settings window. It binds its controls to a
// CCameraSettings record: Load fills them, OK takes them back after checking them.
#pragma once

#include <QDialog>
#include <functional>

#include "backend/CCameraSettings.h"
#include "platform/MessageBox.h"

class CCameraSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdBackend = 1201;
    static constexpr int kIdKeepGoing = 1202;
    static constexpr int kIdKeepGoingMinutes = 1203;
    static constexpr int kIdDriverSettings = 1204;
    static constexpr int kIdPort = 1205;
    static constexpr int kIdKeepOnCard = 1206;
    static constexpr int kIdDebugLog = 1207;
    static constexpr int kIdDebugLogFile = 1208;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    // `driverSettings` shows the connected camera driver's own window;
    // without one (no camera connected) its button is disabled.
    CCameraSettingsDlg(platform::IMessageBox& messageBox, std::function<void()> driverSettings,
                       QWidget* parent = nullptr);

    // The real cameras attached now, offered beside "First camera found";
    // before Load.
    void SetCameras(std::vector<CRealCamera> cameras) { m_cameras = std::move(cameras); }
    void Load(const CCameraSettings& settings);
    // What OK accepted (the loaded settings until then).
    const CCameraSettings& Settings() const { return m_settings; }

    // The backend settings in the order of the list's items.
    static const char* BackendAt(int index);
    // Whether a stored setting forces the real camera, read as the list
    // reads it: any letter case, "libgphoto2" too.
    static bool IsRealCameraBackend(const std::string& setting);

public slots:
    void accept() override;

private:
    bool Take(CCameraSettings* settings);
    bool TakeDebugLog(CCameraSettings* settings);
    void FillPorts(const std::string& port);
    void UpdateEnables();

    platform::IMessageBox& m_messageBox;
    std::function<void()> m_driverSettings;
    CCameraSettings m_settings;
    std::vector<CRealCamera> m_cameras;
    std::vector<std::string> m_ports;  // the port of each item of the camera list
};
