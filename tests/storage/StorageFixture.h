// A private world whose drive table holds only its home folder as drive C:
// and a second drive D:, and a clock that stands still, so every storage
// test runs on its own files and date.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "support/CIsolatedEnvironment.h"
#include "support/RunUnprivileged.h"

class StorageFixture : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_drive);
        platform::CDriveTable drives;
        drives.Map('C', m_home.string());
        drives.Map('D', m_drive.string());
        platform::SetDrives(drives);
        SetDate(2001, 1, 3);
        platform::SetClock(&m_clock);
    }

    void TearDown() override { platform::SetClock(nullptr); }

    // Noon local time, so the local date is the one asked for in any zone.
    void SetDate(int year, int month, int day) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        m_clock.Set(std::mktime(&local));
    }

    static void Touch(const std::filesystem::path& file) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    CIsolatedEnvironment m_env;
    std::filesystem::path m_root{m_env.Root()};
    std::filesystem::path m_home{m_env.Home()};   // drive C:
    std::filesystem::path m_drive{m_root / "d"};  // drive D:
    platform::CManualClock m_clock{0};
};
