// The machine hive built from data/machine-hive.txt, read the way the
// program reads it: from the data folder, read-only.
#include <gtest/gtest.h>

#include "platform/ProgramPaths.h"
#include "platform/Registry.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

std::string Text(HKEY key, const char* name) {
    char buffer[260] = {};
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    if (RegQueryValueEx(key, name, &type, buffer, &size) != ERROR_SUCCESS || type != REG_SZ)
        return "<none>";
    return buffer;
}

// The fallback is an unlikely number rather than 0, so that a stored 0 still counts as present; a
// value that really held 0xDEADBEEF would look missing.
uint32_t Dword(HKEY key, const char* name) {
    uint32_t value = 0;
    uint32_t size = 4;
    uint32_t type = 0;
    if (RegQueryValueEx(key, name, &type, &value, &size) != ERROR_SUCCESS || type != REG_DWORD)
        return 0xDEADBEEF;
    return value;
}

TEST(MachineHive, HoldsTheCanonTreesAndTheInstalledModels) {
    CIsolatedEnvironment env;
    // Only the machine hive is exchanged for the one in the data folder, which must have been
    // built before the test runs. The user hive stays in the temporary folder of env.
    CRegistryLocation location = env.Location();
    location.strMachineHive = DataFolder() + "/machine.hive";
    location.bMachineWritable = false;
    CScopedRegistry installed(location);

    for (const char* tree :
         {"SOFTWARE\\Canon\\PowerShot\\PSL2STI\\SERIAL", "SOFTWARE\\Canon\\PowerShot\\PSL2STI\\USB",
          "Software\\Canon\\PowerShot\\PSLL"}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, tree, 0, KEY_READ, &key), ERROR_SUCCESS) << tree;
        EXPECT_EQ(Text(key, "version"), "2.1.0.0") << tree;
        RegCloseKey(key);
    }

    struct Model {
        const char* name;
        uint32_t width, height;
    };
    // The order matters: entry i is compared with the key that enumeration gives at index i, and
    // the 350 comes last although it would sort first. A model inserted further up shifts the
    // rest, while one added at the end goes unnoticed, since the loop stops after this list.
    const Model models[] = {{"PowerShot G1", 2048, 1536},
                            {"PowerShot G2", 2272, 1704},
                            {"PowerShot Pro90 IS", 1856, 1392},
                            {"PowerShot S40", 2272, 1704},
                            {"PowerShot 350", 640, 480}};
    HKEY psll = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Canon\\PowerShot\\PSLL", 0, KEY_READ, &psll),
        ERROR_SUCCESS);
    for (uint32_t i = 0; i < std::size(models); ++i) {
        char name[260];
        // The call takes the room in the buffer and returns the length of the name in the same
        // variable, so it is set anew for each model.
        uint32_t nameSize = sizeof name;
        ASSERT_EQ(RegEnumKeyEx(psll, i, name, &nameSize), ERROR_SUCCESS);
        EXPECT_STREQ(name, models[i].name);
        HKEY model = nullptr;
        ASSERT_EQ(RegOpenKeyEx(psll, name, 0, KEY_READ, &model), ERROR_SUCCESS);
        EXPECT_EQ(Text(model, "ModelName"), models[i].name);
        // These two are checked only for being there as dwords; their values are not compared.
        EXPECT_NE(Dword(model, "ModelId"), 0xDEADBEEF);
        EXPECT_NE(Dword(model, "Capabilities"), 0xDEADBEEF);
        EXPECT_EQ(Dword(model, "Width"), models[i].width);
        EXPECT_EQ(Dword(model, "Height"), models[i].height);
        RegCloseKey(model);
    }
    RegCloseKey(psll);
}

}  // namespace
