// The settings store over a user hive of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "settings/CSettingsStore.h"
#include "support/CIsolatedEnvironment.h"
#include "support/ChangedStoredSettings.h"

namespace {

using namespace platform;

// GoogleTest builds a new fixture object for each test, so each one starts with a private
// environment of its own. Tests plant raw values through OpenKey and read them with a store, or
// look at the raw key after a store has written.
class SettingsStoreTest : public ::testing::Test {
protected:
    // A key of the store opened beside the store itself, to plant values.
    HKEY OpenKey() {
        HKEY key = nullptr;
        // RegCreateKeyEx makes the key when it is not there yet, so this works before a store has
        // written anything. EXPECT is used because ASSERT returns without a value and would not
        // compile in a function that returns HKEY. The caller closes the key.
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, CSettingsStore::kKeyPath, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        return key;
    }
    static void SetNumber(HKEY key, const char* name, int32_t value) {
        ASSERT_EQ(RegSetValueEx(key, name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
    }
    static void SetText(HKEY key, const char* name, const std::string& text) {
        ASSERT_EQ(
            RegSetValueEx(key, name, REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1)),
            ERROR_SUCCESS);
    }

    // The store's hive is the user hive of this private world.
    CIsolatedEnvironment m_env{CIsolatedEnvironment::MachineHive::kInstalled};
};

TEST_F(SettingsStoreTest, EmptyStoreKeepsEveryDefault) {
    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    CStoredSettings settings;
    store.Read(settings);
    CStoredSettings defaults;
    EXPECT_EQ(settings.nShutterSpeed, 31);
    EXPECT_EQ(settings.nAperture, 4);
    EXPECT_EQ(settings.nZoom, 10);
    EXPECT_EQ(settings.nExposureMode, 1);
    EXPECT_EQ(settings.nQuality, 2);
    EXPECT_EQ(settings.nExposureCompensation, 6);
    EXPECT_EQ(settings.nFlashCompensation, 6);
    EXPECT_EQ(settings.strMouseWheelAction, "None");
    EXPECT_EQ(settings.strContrast, "Normal");
    EXPECT_EQ(settings.nYearSubDir, 1);
    EXPECT_EQ(settings.nMonthSubDir, 1);
    EXPECT_EQ(settings.nDaySubDir, 0);
    EXPECT_EQ(settings.strBaseDirectory, defaults.strBaseDirectory);
    EXPECT_EQ(settings.strBaseDirectory, "C:\\V1Azudar");
}

// Looks at the result from both sides: first the raw key, for count, types and sizes, then a
// second store, which must give back an equal object.
TEST_F(SettingsStoreTest, WritesAllTwentyOneValuesAndReadsThemBack) {
    CStoredSettings written = EveryValueChanged();
    written.nExposureMode = -1;  // a list without selection
    written.nQuality = 0;
    written.nFlashCompensation = 0;
    written.strSaturation = "high";  // the letter case is kept
    {
        CSettingsStore store;
        ASSERT_TRUE(store.Open());
        store.Write(written);
    }

    HKEY key = OpenKey();
    int count = 0;
    char name[64];
    for (uint32_t i = 0;; ++i) {
        // RegEnumValue takes the buffer's size here and puts the name's length back, so it is set
        // anew for each value; otherwise a longer name after a short one would not fit and would
        // end the count early.
        uint32_t nameSize = sizeof name;
        if (RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        ++count;
    }
    EXPECT_EQ(count, 21);
    uint32_t type = 0;
    uint32_t data = 0;
    uint32_t size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(key, "ExposureMode", &type, &data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(data, 0xFFFFFFFFu);  // -1, all 32 bits set
    char text[16] = {};
    // Set again, because the query for ExposureMode left 4 in size.
    size = sizeof text;
    ASSERT_EQ(RegQueryValueEx(key, "BaseDirectory", &type, text, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Eight characters and the zero, so the 9 depends on the length of the path that
    // EveryValueChanged supplies.
    EXPECT_EQ(size, 9u);  // written with its terminating zero
    RegCloseKey(key);

    CStoredSettings read;
    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    store.Read(read);
    EXPECT_EQ(read, written);
}

TEST_F(SettingsStoreTest, ValuesTooLargeForTheirBufferAreSkipped) {
    HKEY key = OpenKey();
    // On a little-endian machine the first four bytes are the number 7, so a read cut off at four
    // bytes would show zoom 7 in place of the default 10.
    const uint8_t eight[8] = {7, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(RegSetValueEx(key, "Zoom", REG_BINARY, eight, sizeof eight), ERROR_SUCCESS);
    SetText(key, "BaseDirectory", std::string(512, 'x'));  // 513 bytes with the zero
    SetText(key, "Contrast", std::string(511, 'y'));       // 512 bytes: fits exactly
    RegCloseKey(key);

    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    CStoredSettings settings;
    store.Read(settings);
    EXPECT_EQ(settings.nZoom, 10);
    EXPECT_EQ(settings.strBaseDirectory, "C:\\V1Azudar");
    EXPECT_EQ(settings.strContrast, std::string(511, 'y'));
}

TEST_F(SettingsStoreTest, StoredTypeIsNotChecked) {
    HKEY key = OpenKey();
    SetText(key, "Zoom", "7");                // 2 bytes: '7' and the zero
    // The lowest byte, 0x48, is 'H' and is stored first on a little-endian machine; the top byte
    // is 0 and ends the text.
    SetNumber(key, "Sharpness", 0x00686948);  // the bytes "Hih\0"
    // No zero is stored, so Read has to end the text after the three bytes it got.
    const uint8_t unterminated[3] = {'L', 'o', 'w'};
    ASSERT_EQ(RegSetValueEx(key, "Saturation", REG_BINARY, unterminated, 3), ERROR_SUCCESS);
    RegCloseKey(key);

    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    CStoredSettings settings;
    store.Read(settings);
    // '7' is 0x37, so the zoom expected is 55 and not 7.
    EXPECT_EQ(settings.nZoom, '7');  // the low byte; the rest of the number is zero
    EXPECT_EQ(settings.strSharpness, "Hih");
    EXPECT_EQ(settings.strSaturation, "Low");
}

TEST_F(SettingsStoreTest, ClosedStoreReadsAndWritesNothing) {
    CSettingsStore store;
    CStoredSettings settings;
    settings.nZoom = 55;
    store.Write(settings);
    store.Read(settings);
    EXPECT_EQ(settings.nZoom, 55);
    HKEY key = nullptr;
    // The zoom would also be 55 if Write and Read had both worked, so the hive itself is looked
    // at. RegOpenKeyEx does not create a key, unlike OpenKey, and so shows that Write made none.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, CSettingsStore::kKeyPath, 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Two complete sets of values that differ in every field.
CStoredSettings SettingsSet(int n) {
    // n is 0 or 1. Because no field is the same in both sets, a store that mixes values from the
    // two equals neither, which is how the kill test tells a torn write.
    CStoredSettings s;
    s.nShutterSpeed = 20 + n;
    s.nAperture = 1 + n;
    s.nZoom = 40 + n;
    s.nIso = n;
    s.nExposureMode = 2 + n;
    s.nQuality = 5 + n;
    s.nWhiteBalance = 3 + n;
    s.nExposureCompensation = 7 + n;
    s.nFlash = n;
    s.nFlashCompensation = 9 + n;
    s.nMacro = n;
    s.strMiddleButtonAction = n ? "Release" : "Preview";
    s.strRightButtonAction = n ? "Preview" : "Release";
    s.strMouseWheelAction = n ? "Zoom" : "None";
    s.strContrast = n ? "High" : "Low";
    s.strSharpness = n ? "Low" : "High";
    s.strSaturation = n ? "High" : "Low";
    s.nYearSubDir = n;
    s.nMonthSubDir = 1 - n;
    s.nDaySubDir = n;
    s.strBaseDirectory = n ? "D:\\Second" : "C:\\First";
    return s;
}

TEST_F(SettingsStoreTest, ProgramKilledWhileWritingLeavesOneWholeStore) {
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes the two sets in turn until it is killed.
            CSettingsStore store;
            // _exit ends the child without running the destructors and exit handlers it copied
            // from the parent at the fork, the fixture's among them.
            if (!store.Open()) _exit(1);
            for (int i = 0;; ++i) {
                store.Write(SettingsSet(i % 2));
                // Sent once both sets have been written, so the kill cannot come before a whole
                // store exists.
                if (i == 1 && write(ready[1], "x", 1) != 1) _exit(1);
            }
        }
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        usleep(static_cast<useconds_t>(1000 + round * 1700));
        kill(child, SIGKILL);
        int status = 0;
        // kill only sends the signal; waiting makes sure the child is gone before the store is
        // opened here.
        waitpid(child, &status, 0);
        close(ready[0]);
        close(ready[1]);

        CSettingsStore store;
        ASSERT_TRUE(store.Open());
        CStoredSettings read;
        read.nZoom = -5;  // nothing read would leave this
        store.Read(read);
        EXPECT_TRUE(read == SettingsSet(0) || read == SettingsSet(1))
            << "round " << round << ": zoom " << read.nZoom << ", base " << read.strBaseDirectory;
    }
}

}  // namespace
