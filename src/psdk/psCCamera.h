// One connected camera. Constructing it connects (port, driver, Open with the
// event callback, capability query, Identify, model matching); destroying it
// closes the connection and unloads the driver. Reconnecting means a new
// object.
#pragma once

#include <cstdint>
#include <string>

#include "psdk/psCCameraModel.h"
#include "psdkinc/psSetup.h"

class psCCamera {
public:
    // Throws the psCException that psCheck chooses for a failing step; a
    // failed construction leaves no connection open and no driver loaded.
    psCCamera(uint16_t portKind, psWindowHandle* owner);
    virtual ~psCCamera();
    psCCamera(const psCCamera&) = delete;
    psCCamera& operator=(const psCCamera&) = delete;

    psCCameraModel GetModel() const { return m_model; }
    // The model name the camera itself reports (Identify), whether or not it
    // matched an installed model.
    const std::string& ReportedModelName() const { return m_strReportedName; }
    void ShowCameraSettings(psWindowHandle* owner);

    // The access bracket around driver calls; holds nothing, never fails.
    psResult Lock(int32_t operationKind);
    psResult Unlock();

    pslBASE_API* Driver() const { return m_pDriver; }
    psHandle Handle() const { return m_hCamera; }
    uint32_t Capabilities() const { return m_dwCapabilities; }
    bool IsAlive() const { return m_bAlive != 0; }
    const psSetupApi* Setup() const { return m_pSetup; }

    // The driver's callback: clears the alive flag on a shutdown-class event,
    // then hands the event to OnEvent; exceptions become result codes.
    static psResult EventCallback(uint32_t eventCode, const void* eventData, uint32_t dataSize,
                                  void* context);

protected:
    virtual void OnEvent(uint32_t eventCode, const void* eventData, uint32_t dataSize);

private:
    void Connect(uint16_t portKind, psWindowHandle* owner);
    void IdentifyModel();
    void Release() noexcept;

    const psSetupApi* m_pSetup;
    psCCameraModel m_model;
    pslBASE_API* m_pDriver = nullptr;
    psHandle m_hCamera = 0;
    uint32_t m_dwCapabilities = 0;
    volatile uint32_t m_bAlive = 1;
    std::string m_strReportedName;
};

// The setup library the SDK connects through: the simulated camera unless
// the program selects another backend before connecting.
void psSelectSetupLibrary(const psSetupApi* setup);
const psSetupApi* psSelectedSetupLibrary();
