// A hive that another process holds locked is busy, not broken: the
// operation waits, retries, then fails with ERROR_BUSY and a notice, the file
// stays where it is with everything in it, and the next operation after the
// lock is gone works.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Registry.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

// A second process with its own connection to a database file, which takes
// an exclusive lock on Lock and lets go on Release. It is started while this
// process holds no connection to the file, so it shares no SQLite state.
class CLockHolder {
public:
    explicit CLockHolder(const std::string& path) {
        if (pipe(m_command) != 0 || pipe(m_answer) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(m_command[1]);
            close(m_answer[0]);
            sqlite3* db = nullptr;
            char command = 0;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
            if (read(m_command[0], &command, 1) != 1) _exit(0);  // never asked to lock
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(3);
            if (write(m_answer[1], &command, 1) != 1) _exit(4);
            if (read(m_command[0], &command, 1) < 0) _exit(5);  // ends when the parent lets go
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(m_command[0]);
        close(m_answer[1]);
    }
    ~CLockHolder() { Release(); }

    bool Lock() {
        char command = 'l';
        return m_pid > 0 && write(m_command[1], &command, 1) == 1 &&
               read(m_answer[0], &command, 1) == 1;
    }
    void Release() {
        if (m_pid <= 0) return;
        close(m_command[1]);
        close(m_answer[0]);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_command[2] = {-1, -1};
    int m_answer[2] = {-1, -1};
};

bool HasBrokenCopy(const std::string& hive) {
    const std::filesystem::path path(hive);
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind(path.filename().string() + ".broken", 0) == 0)
            return true;
    return false;
}

// Key "Busy" with the number "Kept" = 7 in the user hive.
void StoreKept() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Busy", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const uint32_t seven = 7;
    ASSERT_EQ(RegSetValueEx(key, "Kept", REG_DWORD, &seven, 4), ERROR_SUCCESS);
    RegCloseKey(key);
}

uint32_t ReadKept(HKEY key) {
    uint32_t value = 0;
    uint32_t size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, "Kept", nullptr, &value, &size), ERROR_SUCCESS);
    return value;
}

TEST(RegistryBusy, AHiveHeldByAnotherProcessIsNeverTakenForABrokenOne) {
    CIsolatedEnvironment env;
    const CRegistryLocation location = env.Location();
    StoreKept();
    SetRegistryLocation(CRegistryLocation{});  // no connection is held across fork
    TakeRegistryNotices();

    // Held while the hive is opened: that operation fails as busy.
    CLockHolder opening(location.strUserHive);
    ASSERT_TRUE(opening.Lock());
    SetRegistryLocation(location);
    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Busy", 0, KEY_ALL_ACCESS, &key), ERROR_BUSY);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(location.strUserHive), std::string::npos) << message;
    EXPECT_NE(message.find("held by another program"), std::string::npos) << message;
    const std::vector<std::string> notices = TakeRegistryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("left as it is"), std::string::npos) << notices[0];
    EXPECT_FALSE(HasBrokenCopy(location.strUserHive)) << "a busy hive is not moved aside";

    // Once the other process lets go, the next operation opens the same file.
    opening.Release();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Busy", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadKept(key), 7u);
    RegCloseKey(key);

    // Held while a value is written: that write fails, nothing is lost.
    SetRegistryLocation(CRegistryLocation{});
    CLockHolder writing(location.strUserHive);
    SetRegistryLocation(location);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Busy", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_TRUE(writing.Lock());
    ::testing::internal::CaptureStderr();
    const uint32_t eight = 8;
    EXPECT_EQ(RegSetValueEx(key, "Kept", REG_DWORD, &eight, 4), ERROR_BUSY);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("held by another program"),
              std::string::npos);
    writing.Release();
    EXPECT_EQ(ReadKept(key), 7u);
    EXPECT_FALSE(HasBrokenCopy(location.strUserHive));
    RegCloseKey(key);
    TakeRegistryNotices();
}

TEST(RegistryBusy, OnlyADamagedFileIsMovedAsideAndTheNoticeSaysWhere) {
    CIsolatedEnvironment env;
    const CRegistryLocation location = env.Location();
    SetRegistryLocation(CRegistryLocation{});
    TakeRegistryNotices();
    {
        // A database page full of zeros where its header should be.
        std::ofstream(location.strUserHive, std::ios::binary) << std::string(4096, '\0') + "x";
    }
    ::testing::internal::CaptureStderr();
    SetRegistryLocation(location);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Fresh", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> notices = TakeRegistryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("damaged"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(location.strUserHive + ".broken-"), std::string::npos) << notices[0];
    EXPECT_TRUE(HasBrokenCopy(location.strUserHive));
}

// The tables of a database file, in name order.
std::string TablesOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string tables;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
            [](void* out, int, char** row, char**) {
                *static_cast<std::string*>(out) += std::string(row[0]) + " ";
                return 0;
            },
            &tables, nullptr);
    }
    sqlite3_close(db);
    return tables;
}

TEST(RegistryBusy, ASoundDatabaseThatIsNoHiveIsLeftAsItIs) {
    CIsolatedEnvironment env;
    const CRegistryLocation location = env.Location();
    SetRegistryLocation(CRegistryLocation{});
    TakeRegistryNotices();
    {
        // Another program's database at the hive's place, with a table of
        // the hive's name but not its columns.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(location.strUserHive.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE keys(x); INSERT INTO keys VALUES(42);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ::testing::internal::CaptureStderr();
    SetRegistryLocation(location);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Fresh", KEY_ALL_ACCESS, &key), ERROR_SUCCESS)
        << "this run's settings are kept in memory";
    RegCloseKey(key);
    ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> notices = TakeRegistryNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("left as it is"), std::string::npos) << notices[0];
    EXPECT_FALSE(HasBrokenCopy(location.strUserHive));
    SetRegistryLocation(CRegistryLocation{});
    EXPECT_EQ(TablesOf(location.strUserHive), "keys ") << "nothing was added to the file";
}

}  // namespace

// Listing values while another process holds the hive says it is busy,
// never that the key has no (more) values.
TEST(RegistryBusy, ListingAHeldHiveIsBusyNotEmpty) {
    CIsolatedEnvironment env;
    const CRegistryLocation location = env.Location();
    StoreKept();
    SetRegistryLocation(CRegistryLocation{});
    CLockHolder holder(location.strUserHive);
    SetRegistryLocation(location);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Busy", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_TRUE(holder.Lock());
    char name[32];
    uint32_t nameSize = sizeof name;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_BUSY);
    ::testing::internal::GetCapturedStderr();
    holder.Release();
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Kept");
    RegCloseKey(key);
    TakeRegistryNotices();
}

// A settings path that is a folder, a FIFO or a device is never opened by
// SQLite: an empty hive in memory stands in, and RegFlushKey says that what
// is written to it is not kept. A hive file keeps what is written.
TEST(RegistryBusy, ASettingsPathThatIsNoFileKeepsNothingAndSaysSo) {
    CIsolatedEnvironment env;
    CRegistryLocation location = env.Location();
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    const std::string fifo = std::filesystem::path(location.strUserHive).parent_path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    location.strUserHive = fifo;
    SetRegistryLocation(location);
    ::testing::internal::CaptureStderr();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Busy", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const uint32_t seven = 7;
    EXPECT_EQ(RegSetValueEx(key, "Kept", REG_DWORD, &seven, 4), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(key), ERROR_WRITE_FAULT);
    RegCloseKey(key);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is a pipe (FIFO), not a file"),
              std::string::npos);
    TakeRegistryNotices();
}
