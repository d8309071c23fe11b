// A scripted setup library and driver for the connection steps the
// simulated camera cannot be made to get wrong: what each step returns, and
// a record of what the SDK called.
#pragma once

#include <string>
#include <vector>

#include "psdkinc/psSetup.h"

struct FakeDriverScript {
    std::string strCameraName = "PowerShot G2";
    // Installed models as (identifier, name, record size) in delivery order.
    struct Model {
        uint32_t id;
        std::string name;
        uint32_t size;
    };
    std::vector<Model> installed = {{0x1000, "PowerShot G2", sizeof(psModelDescripEx2)}};
    psResult openResult = 0;
    psHandle handle = 7;
    psResult queryResult = 0;
    uint32_t capabilities = 0x00010000;
    psResult identifyResult = 0;
    psResult commandResult = 0;  // every Control command
};

struct FakeDriverLog {
    std::vector<uint32_t> commands;
    int nCloses = 0;
    int nUnloads = 0;
    uint32_t unloadedModel = 0xFFFFFFFF;
    uint32_t lastModel = 0xFFFFFFFF;
};

// Resets the script and the log, and returns the fake's setup table.
const psSetupApi* FakeSetup(const FakeDriverScript& script);
FakeDriverLog& FakeLog();
