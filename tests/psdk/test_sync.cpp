/*
 * Checks how machine-wide settings trees are carried over into the user's registry, and how
 * version texts decide between overwriting and merging. A sync test writes hive text into the
 * machine and user roots, runs psSyncUserSettings, and reads the user side back as text. An
 * overwrite replaces values the user also has, while a merge only adds what is missing; neither
 * removes the user's own extra values. The serial tree is judged by its own versions, but the USB
 * tree's versions decide for the models tree too. Each test gets a fresh isolated environment, and
 * both hives must be filled before the sync is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ProgramPaths.h"
#include "platform/Registry.h"
#include "psdk/psSyncUserSettings.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

class SyncTest : public ::testing::Test {
protected:
    static void Import(HKEY root, const std::string& text) {
        std::string error;
        // ASSERT_TRUE returns from the function it stands in, which is why this helper and its
        // callers return void. Bad hive text is reported with the parser's own message.
        ASSERT_TRUE(ImportHiveText(root, text, &error)) << error;
    }
    // "[SERIAL]" etc. stand for the tree paths under the hive's root.
    static std::string Expand(HKEY root, std::string text) {
        const std::string rootName =
            root == HKEY_LOCAL_MACHINE ? "[HKEY_LOCAL_MACHINE\\" : "[HKEY_CURRENT_USER\\";
        for (const auto& [tag, path] :
             {std::pair{"[SERIAL", kPsSerialTree}, std::pair{"[USB", kPsUsbTree},
              std::pair{"[PSLL", kPsModelsTree}}) {
            // The tags have no closing bracket, so "[SERIAL\\Sub]" expands as well, keeping its
            // subkey. Each search starts again from the beginning and ends only because the
            // replacement opens with "[HKEY_" and so does not bring the tag back.
            for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag))
                text.replace(at, strlen(tag), rootName + path);
        }
        return text;
    }
    static void Machine(const std::string& text) {
        Import(HKEY_LOCAL_MACHINE, Expand(HKEY_LOCAL_MACHINE, text));
    }
    static void User(const std::string& text) {
        Import(HKEY_CURRENT_USER, Expand(HKEY_CURRENT_USER, text));
    }

    // A user value as text: a text as it is, a number in decimal, "-" when missing.
    static std::string UserValue(const std::string& path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "-";
        char data[1024] = {};
        // One byte is held back from the zero-filled buffer, so a text that comes without its
        // final zero still ends properly. A query that fails for any reason gives "-", the same as
        // a missing value.
        uint32_t size = sizeof data - 1;
        uint32_t type = 0;
        const long status = RegQueryValueEx(key, name, &type, data, &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) return "-";
        if (type == REG_DWORD) {
            uint32_t number = 0;
            memcpy(&number, data, 4);
            return std::to_string(number);
        }
        return data;
    }
    static std::vector<std::string> UserValueNames(const std::string& path) {
        std::vector<std::string> names;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return names;
        char name[1024];
        for (uint32_t i = 0;; ++i) {
            // The size goes in as the room available and comes back as the length of the name, so
            // it must be set again on every round.
            uint32_t nameSize = sizeof name;
            if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        RegCloseKey(key);
        return names;
    }

    CIsolatedEnvironment m_env;
};

// Held as std::string so that the tests can append a subkey with +.
const std::string kSerial = kPsSerialTree;
const std::string kUsb = kPsUsbTree;
const std::string kModels = kPsModelsTree;

TEST(VersionTexts, CompareAsFourUnsignedNumbers) {
    struct Case {
        const char* machine;
        const char* user;
        int result;
    };
    const Case cases[] = {
        {"2.1", "2.0.5", 1},
        {"1.2", "1.2.0.0", 0},
        {"1.2.3.4", "1.2.3.4.9", 0},  // a fifth part is ignored
        {"2.0", "2.1", -1},
        {"10", "9", 1},         // numbers, not texts
        {"..2..1.", "2.1", 0},  // runs of dots and dots at the ends
        {" 3x.1", "3.1", 0},    // blanks before, junk after the digits
        {"+2", "2", 0},
        {"1.-1", "1.5", 1},  // -1 is 0xFFFFFFFF unsigned
        {"abc", "0", 0},
        {"", "0.0.0.0", 0},
        {"99999999999", "2147483647", 0},  // clamped to 32 bits
        {"0.0.0.1", "0.0.0.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psCompareVersionTexts(c.machine, c.user), c.result)
            << c.machine << " vs " << c.user;
}

// The steps build on each other in the same two hives. The results seen are -4 with neither tree
// present, -3 with only the machine's, -2 when the machine tree has no version, 2 when the user
// tree has none, and otherwise the comparison of the two version texts.
TEST_F(SyncTest, TreeVersionsTellWhatIsMissing) {
    EXPECT_EQ(psCompareTreeVersions(kPsSerialTree), -4);
    Machine("[SERIAL]\n\"Port\"=\"COM1\"");
    EXPECT_EQ(psCompareTreeVersions(kPsSerialTree), -3);
    User("[SERIAL]\n\"version\"=\"1.0\"");
    EXPECT_EQ(psCompareTreeVersions(kPsSerialTree), -2);
    Machine("[SERIAL]\n\"version\"=\"2.1\"");
    // Creates the key with no values, so the tree exists and lacks only its version.
    User("[USB]");
    Machine("[USB]\n\"version\"=\"1.0\"");
    EXPECT_EQ(psCompareTreeVersions(kPsUsbTree), 2);
    EXPECT_EQ(psCompareTreeVersions(kPsSerialTree), 1);
    User("[SERIAL]\n\"VERSION\"=\"2.1.0.0\"");  // the registry ignores the case of names
    EXPECT_EQ(psCompareTreeVersions(kPsSerialTree), 0);
}

TEST_F(SyncTest, ANewerMachineTreeOverwritesButUserOnlyValuesSurvive) {
    Machine(
        "[SERIAL]\n\"version\"=\"2.1\"\n\"Port\"=\"COM2\"\n\"Baud\"=dword:00009600\n"
        "[SERIAL\\Extra]\n\"Flag\"=dword:00000001");
    User("[SERIAL]\n\"version\"=\"2.0.5\"\n\"Port\"=\"COM1\"\n\"Mine\"=\"kept\"");
    EXPECT_EQ(psSyncUserSettings(), 1);
    EXPECT_EQ(UserValue(kSerial, "version"), "2.1");
    EXPECT_EQ(UserValue(kSerial, "Port"), "COM2");
    // Hive text gives numbers in hexadecimal and UserValue prints them in decimal: 0x9600 is
    // 38400.
    EXPECT_EQ(UserValue(kSerial, "Baud"), "38400");
    EXPECT_EQ(UserValue(kSerial, "Mine"), "kept");
    EXPECT_EQ(UserValue(kSerial + "\\Extra", "Flag"), "1");
}

TEST_F(SyncTest, EqualVersionsMergeAndKeepTheUsersData) {
    Machine(
        "[SERIAL]\n\"version\"=\"1.2\"\n\"Port\"=\"COM2\"\n\"New\"=\"added\"\n"
        "[SERIAL\\Both]\n\"Depth\"=\"machine\"\n\"Fresh\"=\"machine\"\n"
        "[SERIAL\\Both\\Deeper]\n\"x\"=dword:00000002\n"
        "[SERIAL\\MachineOnly]\n\"y\"=dword:00000003");
    User(
        "[SERIAL]\n\"version\"=\"1.2.0.0\"\n\"Port\"=\"COM1\"\n\"Mine\"=\"kept\"\n"
        "[SERIAL\\Both]\n\"Depth\"=\"user\"");
    EXPECT_EQ(psSyncUserSettings(), 1);
    // The versions compare equal as numbers, so this is a merge, and the user's spelling stays
    // because a value of that name is already there.
    EXPECT_EQ(UserValue(kSerial, "version"), "1.2.0.0");
    EXPECT_EQ(UserValue(kSerial, "Port"), "COM1");
    EXPECT_EQ(UserValue(kSerial, "New"), "added");
    EXPECT_EQ(UserValue(kSerial, "Mine"), "kept");
    EXPECT_EQ(UserValue(kSerial + "\\Both", "Depth"), "user");
    EXPECT_EQ(UserValue(kSerial + "\\Both", "Fresh"), "machine");
    EXPECT_EQ(UserValue(kSerial + "\\Both\\Deeper", "x"), "2");
    EXPECT_EQ(UserValue(kSerial + "\\MachineOnly", "y"), "3");
}

TEST_F(SyncTest, AUserTreeWithoutVersionIsOverwritten) {
    Machine("[SERIAL]\n\"version\"=\"1.0\"\n\"Port\"=\"COM2\"");
    User("[SERIAL]\n\"Port\"=\"COM1\"");
    psSyncUserSettings();
    EXPECT_EQ(UserValue(kSerial, "Port"), "COM2");
    // The version is copied along with the rest, so the next comparison finds the trees equal and
    // merges.
    EXPECT_EQ(UserValue(kSerial, "version"), "1.0");
}

TEST_F(SyncTest, WithoutMachineTreesNothingChanges) {
    User(
        "[SERIAL]\n\"version\"=\"1.0\"\n\"Port\"=\"COM1\"\n[PSLL\\PowerShot "
        "G2]\n\"ModelId\"=dword:00000001");
    // The result is 1 even though there was nothing to copy.
    EXPECT_EQ(psSyncUserSettings(), 1);
    EXPECT_EQ(UserValueNames(kSerial), (std::vector<std::string>{"version", "Port"}));
    EXPECT_EQ(UserValue(kModels + "\\PowerShot G2", "ModelId"), "1");
    EXPECT_EQ(UserValue(kUsb, "version"), "-") << "no user tree appears from nothing";
}

TEST_F(SyncTest, AMissingUserTreeIsCreatedByCopying) {
    Machine(
        "[USB]\n\"version\"=\"2.1.0.0\"\n\"VendorId\"=dword:000004a9\n"
        "[PSLL]\n\"version\"=\"2.1.0.0\"\n[PSLL\\PowerShot G1]\n\"ModelName\"=\"PowerShot G1\"");
    EXPECT_EQ(psSyncUserSettings(), 1);
    EXPECT_EQ(UserValue(kUsb, "VendorId"), "1193");
    EXPECT_EQ(UserValue(kModels + "\\PowerShot G1", "ModelName"), "PowerShot G1");
}

// USB 2.1 is newer than 2.0, so both the USB and the models trees are overwritten, although the
// user's models version 9.9 is above the machine's 1.0. Serial is 1.0 on both sides and is merged.
TEST_F(SyncTest, OnlyANewerUsbTreeOverwritesUsbAndModelsButMergesSerial) {
    Machine(
        "[SERIAL]\n\"version\"=\"1.0\"\n\"Port\"=\"COM2\"\n"
        "[USB]\n\"version\"=\"2.1\"\n\"Block\"=dword:00004000\n"
        "[PSLL]\n\"version\"=\"1.0\"\n[PSLL\\PowerShot G2]\n\"Width\"=dword:000008e0");
    User(
        "[SERIAL]\n\"version\"=\"1.0\"\n\"Port\"=\"COM1\"\n"
        "[USB]\n\"version\"=\"2.0\"\n\"Block\"=dword:00001000\n"
        "[PSLL]\n\"version\"=\"9.9\"\n[PSLL\\PowerShot G2]\n\"Width\"=dword:00000280");
    psSyncUserSettings();
    EXPECT_EQ(UserValue(kSerial, "Port"), "COM1") << "merged";
    EXPECT_EQ(UserValue(kUsb, "Block"), "16384") << "overwritten";
    EXPECT_EQ(UserValue(kModels + "\\PowerShot G2", "Width"), "2272") << "overwritten";
    EXPECT_EQ(UserValue(kModels, "version"), "1.0") << "its own version is not consulted";
}

// The reverse of the test above: the USB versions are equal, so the models tree is merged even
// though the machine's 9.0 is above the user's 1.0. The width stays at 0x280, which is 640.
TEST_F(SyncTest, TheModelsTreesOwnVersionNeverForcesAnOverwrite) {
    Machine(
        "[SERIAL]\n\"version\"=\"1.0\"\n[USB]\n\"version\"=\"1.0\"\n"
        "[PSLL]\n\"version\"=\"9.0\"\n[PSLL\\PowerShot G2]\n\"Width\"=dword:000008e0");
    User(
        "[SERIAL]\n\"version\"=\"1.0\"\n[USB]\n\"version\"=\"1.0\"\n"
        "[PSLL]\n\"version\"=\"1.0\"\n[PSLL\\PowerShot G2]\n\"Width\"=dword:00000280");
    psSyncUserSettings();
    EXPECT_EQ(UserValue(kModels + "\\PowerShot G2", "Width"), "640");
    EXPECT_EQ(UserValue(kModels, "version"), "1.0");
}

TEST_F(SyncTest, MergeComparesNamesWithCaseSoTheRegistryReplacesTheOtherCase) {
    Machine("[SERIAL]\n\"version\"=\"1.0\"\n\"Port\"=\"COM2\"\n[SERIAL\\Sub]\n\"a\"=\"machine\"");
    User("[SERIAL]\n\"version\"=\"1.0\"\n\"PORT\"=\"COM1\"\n[SERIAL\\SUB]\n\"a\"=\"user\"");
    psSyncUserSettings();
    // The merge does not find "Port" among the user's names and writes it as new. The registry
    // matches names without case, so the write lands on "PORT", changing its data but neither its
    // spelling nor the number of values.
    EXPECT_EQ(UserValue(kSerial, "port"), "COM2");
    EXPECT_EQ(UserValueNames(kSerial), (std::vector<std::string>{"version", "PORT"}));
    // SUB is not Sub to the merge: the machine subkey is tree-copied onto it.
    EXPECT_EQ(UserValue(kSerial + "\\Sub", "a"), "machine");
}

TEST_F(SyncTest, AValueTooLargeForItsBufferEndsThatKeysValuesOnly) {
    const std::string name259(259, 'n');
    const std::string name260(260, 'm');
    const std::string data259(259, 'd');  // 260 bytes with its zero: fits
    const std::string data260(260, 'e');  // 261 bytes: does not
    // Serial 2.0 over 1.0 makes this an overwrite. The order of the values matters: those before
    // the oversized one must arrive and those after it must not. In Sub it is the name that is too
    // long, at 260 letters plus the zero, and its subkey Deep must still be copied.
    Machine("[SERIAL]\n\"version\"=\"2.0\"\n\"First\"=\"1\"\n\"" + name259 + "\"=\"" + data259 +
            "\"\n\"Big\"=\"" + data260 +
            "\"\n\"After\"=\"lost\"\n"
            "[SERIAL\\Sub]\n\"" +
            name260 +
            "\"=\"x\"\n\"AfterName\"=\"lost\"\n"
            "[SERIAL\\Sub\\Deep]\n\"Deep\"=\"copied\"\n"
            "[SERIAL\\Next]\n\"Next\"=\"copied\"");
    User("[SERIAL]\n\"version\"=\"1.0\"");
    psSyncUserSettings();
    EXPECT_EQ(UserValue(kSerial, "First"), "1");
    EXPECT_EQ(UserValue(kSerial, name259.c_str()), data259);
    EXPECT_EQ(UserValue(kSerial, "Big"), "-");
    EXPECT_EQ(UserValue(kSerial, "After"), "-") << "later values of the key are not copied";
    EXPECT_EQ(UserValue(kSerial + "\\Sub", "AfterName"), "-");
    EXPECT_EQ(UserValue(kSerial + "\\Sub\\Deep", "Deep"), "copied") << "subkeys still are";
    EXPECT_EQ(UserValue(kSerial + "\\Next", "Next"), "copied");

    // The same stop rule holds in a merge.
    User("[USB]\n\"version\"=\"1.0\"");
    Machine("[USB]\n\"version\"=\"1.0\"\n\"Big\"=\"" + data260 +
            "\"\n\"After\"=\"lost\"\n"
            "[USB\\Sub]\n\"Kept\"=\"copied\"");
    psSyncUserSettings();
    EXPECT_EQ(UserValue(kUsb, "After"), "-");
    EXPECT_EQ(UserValue(kUsb + "\\Sub", "Kept"), "copied");
}

TEST_F(SyncTest, TheInstalledMachineHiveSyncsIntoAnEmptyUserHive) {
    CRegistryLocation location = m_env.Location();
    location.strMachineHive = platform::ExecutableFolder() + "/../share/shotlinker/machine.hive";
    location.bMachineWritable = false;
    // Stands in for the fixture's registry until the end of the test: the machine side is the
    // installed hive, not writable, while the user side keeps the isolated location. With no user
    // trees there yet, the sync creates them by copying.
    CScopedRegistry installed(location);
    EXPECT_EQ(psSyncUserSettings(), 1);
    EXPECT_EQ(UserValue(kUsb, "version"), "2.1.0.0");
    EXPECT_EQ(UserValue(kModels + "\\PowerShot G1", "ModelName"), "PowerShot G1");
    EXPECT_EQ(UserValue(kModels + "\\PowerShot Pro90 IS", "Width"), "1856");
}

}  // namespace
