/*
 * Plays the setup library and the driver in one, answering from a script and recording what was
 * called. FakeSetup copies the script, empties the log and returns a fixed function table;
 * LoadDriver then hands out the one driver object, whose operations read the same script. Script,
 * log and driver are shared by the whole process, so a second FakeSetup call replaces the state of
 * the first.
 */
#include "FakeDriver.h"

#include <cstring>

namespace {

FakeDriverScript g_script;
FakeDriverLog g_log;
pslBASE_API g_driver;

psResult Identify(pslBASE_API*, psHandle, psIdentity* identity) {
    if (g_script.identifyResult != 0) return g_script.identifyResult;
    std::memset(identity, 0, sizeof(*identity));
    // Copying one byte less than the field into zeroed memory keeps a long name terminated.
    std::strncpy(identity->szModelName, g_script.strCameraName.c_str(),
                 sizeof(identity->szModelName) - 1);
    return 0;
}

psResult Open(pslBASE_API*, const psPortDescrip*, psEventCallback, void*, psHandle* handle) {
    if (g_script.openResult != 0) return g_script.openResult;
    *handle = g_script.handle;
    return 0;
}

psResult Close(pslBASE_API*, psHandle) {
    ++g_log.nCloses;
    return 0;
}

psResult Query(pslBASE_API*, psHandle, uint32_t, uint32_t* value) {
    if (g_script.queryResult != 0) return g_script.queryResult;
    *value = g_script.capabilities;
    return 0;
}

psResult Control(pslBASE_API*, psHandle, uint32_t command, uint32_t, const void*, uint32_t, void*) {
    // Logged before the result is known, so a command that fails is recorded too.
    g_log.commands.push_back(command);
    return g_script.commandResult;
}

const pslDriverOps kOps = [] {
    // Operations not assigned below stay null.
    pslDriverOps ops{};
    ops.Identify = &Identify;
    ops.Open = &Open;
    ops.Close = &Close;
    ops.Query = &Query;
    ops.Control = &Control;
    return ops;
}();

psResult GetDevicePort(uint16_t, uint32_t, psWindowHandle*, psPortDescrip* port, uint16_t,
                       uint32_t) {
    *port = psPortDescrip{};
    return 0;
}

psResult LoadDriver(uint32_t, pslBASE_API** driver, uint32_t) {
    g_driver.pOps = &kOps;
    *driver = &g_driver;
    return 0;
}

psResult UnloadDriver(uint32_t model, pslBASE_API*, uint32_t) {
    ++g_log.nUnloads;
    g_log.unloadedModel = model;
    return 0;
}

psResult GetInstalledModels(pslStream* stream) {
    for (const FakeDriverScript::Model& model : g_script.installed) {
        psModelDescripEx2 record{};
        record.dwModelId = model.id;
        std::strncpy(record.szModelName, model.name.c_str(), sizeof(record.szModelName) - 1);
        uint32_t size = model.size;
        // Starts as a failure, so a Write that leaves it untouched ends the listing with an error.
        psResult result = 1;
        stream->Write(stream, &record, &size, &result);
        if (result != 0) return result;
    }
    return 0;
}

psResult SetLastModel(uint32_t model) {
    g_log.lastModel = model;
    return 0;
}

const psSetupApi kSetup = {"fake",        &GetDevicePort,      &LoadDriver,
                           &UnloadDriver, &GetInstalledModels, &SetLastModel};

}  // namespace

const psSetupApi* FakeSetup(const FakeDriverScript& script) {
    g_script = script;
    g_log = FakeDriverLog{};
    return &kSetup;
}

FakeDriverLog& FakeLog() {
    return g_log;
}
