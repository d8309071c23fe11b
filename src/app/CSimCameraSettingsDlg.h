// The simulated camera's own settings window, which the camera driver shows
// for "Camera settings...": which camera it is (model, port, attached,
// capabilities, owner), how long it takes (shutter lag, processing,
// transfer rate, auto power-off), and the faults it produces on request.
// OK stores the configuration and arms the faults; an event chosen to be
// raised is raised once the window has closed, when the camera driver's
// call has returned, as a real camera would raise it between calls.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "platform/MessageBox.h"
#include "psdkinc/psTypes.h"
#include "simcam/SimConfig.h"

class CSimCameraSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdModel = 1101;
    static constexpr int kIdPort = 1102;
    static constexpr int kIdAttached = 1103;
    static constexpr int kIdRemoteRelease = 1104;
    static constexpr int kIdRecordExchange = 1105;
    static constexpr int kIdOwner = 1106;
    static constexpr int kIdShutterLag = 1107;
    static constexpr int kIdProcessing = 1108;
    static constexpr int kIdTransferRate = 1109;
    static constexpr int kIdPowerOff = 1110;
    static constexpr int kIdEvent = 1111;
    static constexpr int kIdCutTransfer = 1112;
    static constexpr int kIdCutAfter = 1113;
    static constexpr int kIdCorruptJpeg = 1114;
    static constexpr int kIdExifDamage = 1115;
    static constexpr int kIdFailCommand = 1116;
    static constexpr int kIdFailResult = 1117;
    static constexpr int kIdClearFaults = 1118;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    // Capability flags the window offers (Query 7).
    static constexpr uint32_t kCapRemoteRelease = 0x00010000;
    static constexpr uint32_t kCapRecordExchange = 0x00200000;

    CSimCameraSettingsDlg(platform::IMessageBox& messageBox, QWidget* parent = nullptr);

    // The event code OK armed to be raised after closing, 0 for none.
    uint32_t PendingEvent() const { return m_dwPendingEvent; }

public slots:
    void accept() override;
    void OnClearFaults();

private:
    void Load(const simcam::SimConfig& config);
    void LoadFaults();
    bool Take(simcam::SimConfig* config);
    bool TakeNumber(int id, uint32_t* value);
    void ApplyFaults();

    platform::IMessageBox& m_messageBox;
    uint32_t m_dwPendingEvent = 0;
};

// Shows the window for the camera driver's settings operation: on the GUI
// thread only, owned by the active window, and raises the armed event when
// it has closed. Returns 0, or NOT_SUPPORTED off the GUI thread.
psResult RunSimCameraSettingsDialog(platform::IMessageBox* messageBox = nullptr);

// Installs the window as the simulated camera's settings dialog. The
// program calls it once at start, before it connects.
void InstallSimCameraSettingsDialog();
