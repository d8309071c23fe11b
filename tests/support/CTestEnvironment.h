// A private world for one test with the simulated camera: the private home,
// config and data folders, drive table and user hive of
// CIsolatedEnvironment (with the installed machine hive by default, so the
// camera's model is known), and the simulated camera reset to a PowerShot G2
// on USB with no faults and zero delays, selected as the setup library that
// connections load. Everything, the selected setup library too, is put back
// and removed afterwards.
#pragma once

#include "psdkinc/psSetup.h"
#include "support/CIsolatedEnvironment.h"

class CTestEnvironment : public CIsolatedEnvironment {
public:
    explicit CTestEnvironment(MachineHive machineHive = MachineHive::kInstalled);
    ~CTestEnvironment();

private:
    const psSetupApi* m_pPreviousSetup;
};
