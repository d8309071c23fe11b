// A process killed in the middle of registry writes leaves a hive that opens
// and holds, for every transaction, either all of its old or all of its new
// values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/Registry.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

constexpr int kValuesPerTransaction = 40;

// Runs in the child: round after round, every value of the key takes the
// round's number in one transaction; the round is reported on `report`
// once committed. Never returns normally; bounded so a lost parent cannot
// leave it running.
[[noreturn]] void WriteRoundsForever(const CRegistryLocation& location, int report) {
    SetRegistryLocation(location);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Crash", KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) _exit(2);
    for (uint32_t round = 1; round < 100000; ++round) {
        {
            CRegTransaction transaction(key);
            for (int i = 0; i < kValuesPerTransaction; ++i) {
                const std::string name = "v" + std::to_string(i);
                RegSetValueEx(key, name.c_str(), REG_DWORD, &round, 4);
            }
            if (transaction.Commit() != ERROR_SUCCESS) _exit(3);
        }
        if (write(report, &round, sizeof round) != sizeof round) _exit(4);
    }
    _exit(0);
}

// Starts the writer, lets it commit `rounds` rounds, kills it with SIGKILL.
// Returns the last round it reported as committed.
uint32_t KillWriterAfter(const CRegistryLocation& location, uint32_t rounds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        WriteRoundsForever(location, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    uint32_t last = 0;
    uint32_t round = 0;
    while (last < rounds && read(pipeEnds[0], &round, sizeof round) == sizeof round) last = round;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports already in the pipe when the child died were committed too.
    while (read(pipeEnds[0], &round, sizeof round) == sizeof round) last = round;
    close(pipeEnds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: status " << status;
    return last;
}

TEST(RegistryCrash, AKilledWriterLeavesOldOrNewValuesNeverAMix) {
    CIsolatedEnvironment env;
    const CRegistryLocation location = env.Location();
    SetRegistryLocation(CRegistryLocation{});  // the parent holds no connection across fork

    uint32_t committed = 0;
    for (uint32_t rounds : {3u, 8u, 15u}) {
        committed = KillWriterAfter(location, rounds);
        ASSERT_GE(committed, rounds);

        SetRegistryLocation(location);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Crash", 0, KEY_READ, &key), ERROR_SUCCESS);
        uint32_t first = 0;
        for (int i = 0; i < kValuesPerTransaction; ++i) {
            const std::string name = "v" + std::to_string(i);
            uint32_t value = 0;
            uint32_t size = 4;
            ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, &value, &size), ERROR_SUCCESS)
                << name;
            if (i == 0) first = value;
            EXPECT_EQ(value, first) << name << ": values of one transaction differ";
        }
        // The last reported round is on disk; the one in flight may be too.
        EXPECT_TRUE(first == committed || first == committed + 1)
            << "hive holds round " << first << ", last committed " << committed;
        RegCloseKey(key);
        SetRegistryLocation(CRegistryLocation{});
    }
}

}  // namespace
