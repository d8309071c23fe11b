/*
 * Tests the registry calls against hive files that belong to each test's own environment: naming,
 * order, buffer sizes, rights, transactions, recovery and use from several threads. The fixture's
 * helpers create or open keys and note the handles, which are closed when the test ends. Tests
 * that need another setup change the registry's location, either with SetRegistryLocation or for a
 * scope with CScopedRegistry. Setting the location makes earlier handles invalid, so such tests
 * open their keys again before reading on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Clock.h"
#include "platform/Registry.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

// GoogleTest builds a new fixture for each test, so keys left by one test are not seen by the
// next. TearDown runs before the members are destroyed, which means the handles are closed while
// m_env still exists.
class RegistryTest : public ::testing::Test {
protected:
    // A key of the user hive, created with full access.
    HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, KEY_ALL_ACCESS, &key), ERROR_SUCCESS) << path;
        // The handle is noted even if the call failed. One that is still null is passed over in
        // TearDown.
        m_keys.push_back(key);
        return key;
    }
    HKEY Open(const char* path, REGSAM access, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(root, path, 0, access, &key), ERROR_SUCCESS) << path;
        m_keys.push_back(key);
        return key;
    }
    // A failing ASSERT_EQ returns from this helper only, so the calling test carries on after it.
    static void SetText(HKEY key, const char* name, const char* text) {
        // The size counts the zero at the end: "COM1" is stored as 5 bytes.
        ASSERT_EQ(RegSetValueEx(key, name, REG_SZ, text, static_cast<uint32_t>(strlen(text) + 1)),
                  ERROR_SUCCESS);
    }
    static void SetDword(HKEY key, const char* name, uint32_t value) {
        ASSERT_EQ(RegSetValueEx(key, name, REG_DWORD, &value, 4), ERROR_SUCCESS);
    }
    // Any status but success gives "<missing>", so a refused read looks the same as an absent
    // value. The buffer takes texts of up to 511 characters and their zero.
    static std::string Text(HKEY key, const char* name) {
        char buffer[512] = {};
        uint32_t size = sizeof buffer;
        uint32_t type = 0;
        if (RegQueryValueEx(key, name, &type, buffer, &size) != ERROR_SUCCESS) return "<missing>";
        EXPECT_EQ(type, REG_SZ);
        EXPECT_EQ(size, strlen(buffer) + 1) << "a text is stored with its zero";
        return buffer;
    }
    static std::vector<std::string> ValueNames(HKEY key) {
        std::vector<std::string> names;
        char name[64];
        for (uint32_t i = 0;; ++i) {
            // The call replaces the size with the length of the name it found. Without the reset,
            // a 4-letter name would leave the next call a buffer of only 4 bytes.
            uint32_t nameSize = sizeof name;
            const long status = RegEnumValue(key, i, name, &nameSize, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(status, ERROR_SUCCESS);
            names.push_back(name);
        }
        return names;
    }
    static std::vector<std::string> SubkeyNames(HKEY key) {
        std::vector<std::string> names;
        char name[64];
        // Subkeys are numbered from 0 on their own, apart from the values of the same key.
        for (uint32_t i = 0;; ++i) {
            uint32_t nameSize = sizeof name;
            const long status = RegEnumKeyEx(key, i, name, &nameSize);
            if (status == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(status, ERROR_SUCCESS);
            names.push_back(name);
        }
        return names;
    }
    void TearDown() override {
        // The list may hold handles that went stale when a test changed the location. The result
        // of closing is not checked, so these do not fail the test.
        for (HKEY key : m_keys)
            if (key) RegCloseKey(key);
    }

    CIsolatedEnvironment m_env;
    std::vector<HKEY> m_keys;
};

using StringList = std::vector<std::string>;

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirCreationCase) {
    HKEY key = Create("Software\\Canon\\PowerShot");
    SetText(key, "Port", "COM1");

    HKEY again = Open("SOFTWARE\\CANON\\powershot", KEY_ALL_ACCESS);
    EXPECT_EQ(Text(again, "PORT"), "COM1");
    // Writing under another case replaces the value in place; the name keeps
    // the case it was created with.
    SetText(again, "PORT", "COM2");
    // Read through the first handle, so a write made through one handle has to show in another
    // handle of the same key.
    EXPECT_EQ(Text(key, "port"), "COM2");
    EXPECT_EQ(ValueNames(key), StringList{"Port"});

    uint32_t disposition = 0;
    HKEY created = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "software\\CANON", KEY_READ, &created, &disposition),
        ERROR_SUCCESS);
    m_keys.push_back(created);
    EXPECT_EQ(disposition, 2u) << "an existing key in another case is opened, not created";
    // A single name proves that opening "CANON" made no second key beside "Canon", and that the
    // first spelling stays.
    EXPECT_EQ(SubkeyNames(Open("Software", KEY_READ)), StringList{"Canon"});
}

TEST_F(RegistryTest, EnumerationFollowsCreationOrder) {
    HKEY key = Create("Order");
    for (const char* name : {"zeta", "Alpha", "mid", "beta"}) SetDword(key, name, 1);
    for (const char* name : {"Zulu", "alpha", "Mike"})
        Create((std::string("Order\\") + name).c_str());
    // The deleted value leaves no gap and no free place: "beta" moves up to index 2 and the later
    // "gamma" goes to the end.
    ASSERT_EQ(RegDeleteValue(key, "MID"), ERROR_SUCCESS);
    SetDword(key, "gamma", 2);
    SetDword(key, "ZETA", 3);  // a replaced value keeps its place

    EXPECT_EQ(ValueNames(key), (StringList{"zeta", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(SubkeyNames(key), (StringList{"Zulu", "alpha", "Mike"}));

    char name[16];
    uint32_t nameSize = sizeof name;
    // Four values take indexes 0 to 3, so 4 is the first one past the end. For the three subkeys
    // it is 3.
    EXPECT_EQ(RegEnumValue(key, 4, name, &nameSize, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(key, 3, name, &nameSize), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, BuffersTooSmallGiveMoreDataWithTheNeededSize) {
    HKEY key = Create("Sizes");
    SetText(key, "Name", "12345");  // 6 bytes with its zero
    Create("Sizes\\Subkey");

    struct Case {
        uint32_t nameBuffer;
        uint32_t dataBuffer;
        long expected;
    };
    // Sizes passed in include room for the zero. On return the name's size leaves it out (4 for
    // "Name"), while the data's size counts it (6 for "12345").
    const Case cases[] = {
        {5, 6, ERROR_SUCCESS},    // "Name" and its zero fit exactly
        {4, 6, ERROR_MORE_DATA},  // no room for the name's zero
        {5, 5, ERROR_MORE_DATA},  // no room for the text's zero
        {64, 64, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        char name[64];
        char data[64];
        // The arrays hold 64 bytes in every row; only the size told to the call shrinks.
        uint32_t nameSize = c.nameBuffer;
        uint32_t dataSize = c.dataBuffer;
        uint32_t type = 0;
        EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, &type, data, &dataSize), c.expected)
            << c.nameBuffer << "/" << c.dataBuffer;
        // Both sizes are checked in the failing rows too: whichever buffer is short, the caller
        // learns what each of them needs.
        EXPECT_EQ(nameSize, 4u);
        EXPECT_EQ(dataSize, 6u);
    }

    char data[6];
    // The array would hold the text, but the call has to go by the stated size of 3 and report 6.
    uint32_t size = 3;
    EXPECT_EQ(RegQueryValueEx(key, "name", nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "name", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u) << "no buffer asks for the size only";

    char subkey[8];
    // "Subkey" has 6 letters and needs 7 bytes with its zero, so 6 is one short. The size returned
    // on success is again 6.
    uint32_t subkeySize = 6;
    EXPECT_EQ(RegEnumKeyEx(key, 0, subkey, &subkeySize), ERROR_MORE_DATA);
    subkeySize = 7;
    EXPECT_EQ(RegEnumKeyEx(key, 0, subkey, &subkeySize), ERROR_SUCCESS);
    EXPECT_STREQ(subkey, "Subkey");
    EXPECT_EQ(subkeySize, 6u);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndData) {
    HKEY key = Create("Types");
    // Three bytes are stored without a zero. Text also checks that the size read back is 4.
    ASSERT_EQ(RegSetValueEx(key, "NoZero", REG_SZ, "abc", 3), ERROR_SUCCESS);
    EXPECT_EQ(Text(key, "NoZero"), "abc") << "the zero is added";

    const uint8_t blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueEx(key, "Blob", REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    SetDword(key, "Number", 0xFFFFFFFFu);
    // A REG_DWORD must be exactly 4 bytes, so 2 bytes are refused and not widened.
    const uint16_t half = 1;
    EXPECT_EQ(RegSetValueEx(key, "Short", REG_DWORD, &half, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(key, "Null", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // A null name means the key's default value. It is read back under the empty name and listed
    // as "". The 8 bytes are "default" and its zero.
    ASSERT_EQ(RegSetValueEx(key, nullptr, REG_SZ, "default", 8), ERROR_SUCCESS);

    uint8_t data[8] = {};
    uint32_t size = sizeof data;
    uint32_t type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "blob", &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), std::vector<uint8_t>(blob, blob + 4));

    uint32_t number = 0;
    size = 4;
    ASSERT_EQ(RegQueryValueEx(key, "NUMBER", &type, &number, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_EQ(Text(key, ""), "default");
    // The refused "Short" and "Null" have left no entry behind.
    EXPECT_EQ(ValueNames(key), (StringList{"NoZero", "Blob", "Number", ""}));
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    HKEY key = Create("Present");
    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Present\\Absent", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    // A failed open leaves the caller's handle null.
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Present", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND)
        << "the hives are separate";
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
    // Creating a deep path also makes the keys above it, so the next line opens "Tree" and does
    // not create it.
    SetDword(Create("Tree\\A\\Deep"), "x", 1);
    SetDword(Create("Tree"), "top", 1);
    // Opened before the delete to show what happens to a handle whose key disappears: its later
    // write reports ERROR_KEY_DELETED.
    HKEY deep = Open("Tree\\A\\Deep", KEY_ALL_ACCESS);

    // With a subkey given, the named key goes together with all that is below it.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "TREE\\a"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Tree\\A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueEx(deep, "y", REG_DWORD, "1234", 4), ERROR_KEY_DELETED);

    // Without a subkey only the contents go.
    HKEY tree = Open("Tree", KEY_ALL_ACCESS);
    Create("Tree\\B");
    // The key itself stays and its handle remains usable, which the last write of this test relies
    // on.
    ASSERT_EQ(RegDeleteTree(tree, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(tree).empty());
    EXPECT_TRUE(SubkeyNames(tree).empty());
    SetDword(tree, "after", 2);
}

TEST_F(RegistryTest, TheMachineHiveIsReadOnlyUnlessMadeWritable) {
    // Written before the switch to read-only, since the same call would be refused afterwards.
    SetDword(Create("SOFTWARE\\Canon", HKEY_LOCAL_MACHINE), "Installed", 1);

    CRegistryLocation location = m_env.Location();
    location.bMachineWritable = false;
    CScopedRegistry readOnly(location);
    HKEY canon = nullptr;
    // Asking for full access to a read-only hive is not an error. The refusal comes with the first
    // change, so callers must check each write and not just the open.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\canon", 0, KEY_ALL_ACCESS, &canon),
              ERROR_SUCCESS);
    m_keys.push_back(canon);
    uint32_t value = 0;
    uint32_t size = 4;
    EXPECT_EQ(RegQueryValueEx(canon, "Installed", nullptr, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);

    EXPECT_EQ(RegSetValueEx(canon, "Installed", REG_DWORD, &value, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(canon, "Installed"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE"), ERROR_ACCESS_DENIED);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyEx(canon, "New", KEY_ALL_ACCESS, &created), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Canon", KEY_READ, &created),
              ERROR_SUCCESS)
        << "an existing key opens";
    m_keys.push_back(created);
    // The constructor returns no status, so a transaction on a read-only hive shows its failure
    // only at Commit.
    CRegTransaction transaction(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(transaction.Commit(), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, AHandleWritesOnlyWithTheRightsItWasOpenedWith) {
    Create("Rights\\Child");
    HKEY reader = Open("Rights", KEY_READ);
    uint32_t value = 7;
    EXPECT_EQ(RegSetValueEx(reader, "x", REG_DWORD, &value, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(reader, "Child"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // The parent's rights count only when a key has to be made: "Other" is refused, while the
    // existing "Child" opens through the same read-only handle.
    EXPECT_EQ(RegCreateKeyEx(reader, "Other", KEY_ALL_ACCESS, &sub), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(reader, "Child", KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);
    m_keys.push_back(sub);

    // The rights are separate, not levels: a handle opened with KEY_SET_VALUE may write but not
    // read. The value it wrote is then read through the other handle.
    HKEY writer = Open("Rights", KEY_SET_VALUE);
    EXPECT_EQ(RegSetValueEx(writer, "x", REG_DWORD, &value, 4), ERROR_SUCCESS);
    uint32_t size = 4;
    EXPECT_EQ(RegQueryValueEx(writer, "x", nullptr, &value, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueEx(reader, "x", nullptr, &value, &size), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ValuesSurviveReopeningAndOldHandlesDie) {
    HKEY key = Create("Persist");
    SetText(key, "Base", "C:\\V1Azudar");
    SetRegistryLocation(m_env.Location());  // closes and reopens the hives
    uint32_t size = 4;
    // The location is the same as before, yet the old handle is refused. Setting a location ends
    // all earlier handles, even if no path changes.
    EXPECT_EQ(RegQueryValueEx(key, "Base", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Text(Open("persist", KEY_READ), "BASE"), "C:\\V1Azudar");
}

TEST_F(RegistryTest, ATransactionGroupsChangesAndCanBeUndone) {
    HKEY key = Create("Tx");
    {
        // A transaction opened on the root covers the whole hive: it takes in a write through a
        // handle opened earlier as well as a key created while it runs. Rollback removes both the
        // value and the new subkey.
        CRegTransaction transaction(HKEY_CURRENT_USER);
        SetDword(key, "a", 1);
        SetDword(Create("Tx\\Sub"), "b", 2);
        transaction.Rollback();
    }
    EXPECT_TRUE(ValueNames(key).empty());
    EXPECT_TRUE(SubkeyNames(key).empty());
    {
        // An ordinary key can be given in place of a root.
        CRegTransaction transaction(key);
        SetDword(key, "a", 1);
        SetDword(key, "b", 2);
        EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
    }
    // Reopening the hive shows that the committed values reached the file and were not just held
    // by the open connection.
    SetRegistryLocation(m_env.Location());
    EXPECT_EQ(ValueNames(Open("Tx", KEY_READ)), (StringList{"a", "b"}));
}

TEST_F(RegistryTest, AMissingHiveIsCreatedWithItsFolders) {
    CRegistryLocation location = m_env.Location();
    // Neither "new" nor "deeper" exists yet, so opening the hive has to make both folders before
    // the file.
    location.strUserHive = m_env.Folder() / "new/deeper/user.hive";
    CScopedRegistry scoped(location);
    SetDword(Create("Fresh"), "v", 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(location.strUserHive));
}

TEST_F(RegistryTest, AMissingReadOnlyMachineHiveReadsEmptyAndIsNotCreated) {
    CRegistryLocation location = m_env.Location();
    location.strMachineHive = m_env.Folder() / "absent/machine.hive";
    location.bMachineWritable = false;
    CScopedRegistry scoped(location);
    char name[16];
    uint32_t nameSize = sizeof name;
    // The root of a missing hive can still be listed. It ends at index 0, as an empty key would,
    // and does not report an error.
    EXPECT_EQ(RegEnumKeyEx(HKEY_LOCAL_MACHINE, 0, name, &nameSize), ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(std::filesystem::exists(location.strMachineHive));
}

TEST_F(RegistryTest, ABrokenHiveIsMovedAsideAndReplacedByAnEmptyOne) {
    const CRegistryLocation location = m_env.Location();
    SetRegistryLocation(CRegistryLocation{});  // let go of the files
    std::filesystem::create_directories(std::filesystem::path(location.strUserHive).parent_path());
    const std::string garbage = "this is not a database, just some settings text\n";
    std::ofstream(location.strUserHive) << garbage;

    // The fixed time becomes the suffix of the moved file, which lets the test know its exact name
    // in advance.
    CManualClock clock(1000000000);
    SetClock(&clock);
    ::testing::internal::CaptureStderr();
    // The capture covers both the change of location and the first use of a key, so the message is
    // caught whichever of them opens the file.
    SetRegistryLocation(location);
    HKEY key = Create("AfterRecovery");
    const std::string message = ::testing::internal::GetCapturedStderr();
    // Resets the clock before the local one goes out of scope, so no pointer to it stays in use.
    SetClock(nullptr);

    const std::string aside = location.strUserHive + ".broken-1000000000";
    ASSERT_TRUE(std::filesystem::exists(aside));
    std::ifstream kept(aside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage)
        << "the broken file is kept as it was";
    EXPECT_NE(message.find(aside), std::string::npos) << message;
    // One newline means the whole recovery is reported in a single line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    SetDword(key, "works", 1);
    // The new hive holds just the key made after the recovery, and it accepts writes.
    EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), StringList{"AfterRecovery"});
}

TEST_F(RegistryTest, ThreadsShareTheRegistrySafely) {
    Create("Threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread opens its own handle and writes only its own value, "v0" to "v3". A value
        // read back must therefore equal the number just written, whatever the other threads do
        // meanwhile.
        threads.emplace_back([t] {
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Threads", 0, KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
            const std::string name = "v" + std::to_string(t);
            for (uint32_t i = 0; i < 25; ++i) {
                ASSERT_EQ(RegSetValueEx(key, name.c_str(), REG_DWORD, &i, 4), ERROR_SUCCESS);
                uint32_t read = 0;
                uint32_t size = 4;
                ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, &read, &size), ERROR_SUCCESS);
                ASSERT_EQ(read, i);
            }
            RegCloseKey(key);
        });
    }
    // All writers must have finished before the values are counted. The 100 writes replace values
    // in place, so 4 names remain.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ValueNames(Open("Threads", KEY_READ)).size(), 4u);
}

}  // namespace
