/*
 * Puts the simulated camera into a known state and selects it as the setup library for the
 * object's lifetime. The earlier selection is saved before it is replaced, and is put back before
 * the base class takes its isolated environment down.
 */
#include "support/CTestEnvironment.h"

#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"

namespace {

void ResetSimulatedCamera() {
    simcam::Faults().Reset();
    simcam::SetSettingsDialogHandler({});
    simcam::SetConfig(simcam::SimConfig{});
    simcam::SetTimingForTests();
}

}  // namespace

CTestEnvironment::CTestEnvironment(MachineHive machineHive)
    : CIsolatedEnvironment(machineHive), m_pPreviousSetup(psSelectedSetupLibrary()) {
    ResetSimulatedCamera();
    psSelectSetupLibrary(simcam::SetupApi());
}

CTestEnvironment::~CTestEnvironment() {
    simcam::SetSettingsDialogHandler({});
    simcam::Faults().Reset();
    psSelectSetupLibrary(m_pPreviousSetup);
}
