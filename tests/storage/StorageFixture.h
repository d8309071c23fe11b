// A private home folder mapped as drive C:, a second drive D:, and a clock
// that stands still, so every storage test runs on its own files and date.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Clock.h"
#include "platform/DriveTable.h"

class StorageFixture : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "shotlinker-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_home = m_root / "home";
        m_drive = m_root / "d";
        std::filesystem::create_directories(m_home);
        std::filesystem::create_directories(m_drive);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        platform::CDriveTable drives;
        drives.Map('C', m_home.string());
        drives.Map('D', m_drive.string());
        platform::SetDrives(drives);
        SetDate(2001, 1, 3);
        platform::SetClock(&m_clock);
    }

    void TearDown() override {
        platform::SetClock(nullptr);
        platform::SetDrives(platform::CDriveTable{});
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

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

    static bool RunningAsRoot() { return geteuid() == 0; }

    std::filesystem::path m_root;
    std::filesystem::path m_home;   // drive C:
    std::filesystem::path m_drive;  // drive D:
    platform::CManualClock m_clock{0};
};
