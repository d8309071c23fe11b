// Keeps a test away from the real home folder and the real hives: HOME and
// XDG_CONFIG_HOME point into a temporary folder, the drive table is read
// again from there (C: = <tmp>/home), and both hives are files of the
// temporary folder (the machine hive writable, so the test can fill it).
// Everything is restored when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "CTempFolder.h"
#include "platform/DriveTable.h"
#include "platform/Registry.h"

class CIsolatedEnvironment {
public:
    CIsolatedEnvironment()
        : m_home(Save("HOME")),
          m_config(Save("XDG_CONFIG_HOME")),
          m_previousDrives(platform::Drives()),
          m_registry(Location()) {
        std::filesystem::create_directories(Home());
        setenv("HOME", Home().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        platform::SetDrives(platform::CDriveTable::FromEnvironment());
    }
    ~CIsolatedEnvironment() {
        platform::SetDrives(m_previousDrives);
        Restore("HOME", m_home);
        Restore("XDG_CONFIG_HOME", m_config);
    }
    CIsolatedEnvironment(const CIsolatedEnvironment&) = delete;
    CIsolatedEnvironment& operator=(const CIsolatedEnvironment&) = delete;

    const CTempFolder& Folder() const { return m_folder; }
    // The host folder of drive C:.
    std::string Home() const { return m_folder / "home"; }
    platform::RegistryLocation Location() const {
        platform::RegistryLocation location;
        location.strMachineHive = m_folder / "machine.hive";
        location.strUserHive = m_folder / "config/ShotLinker/user.hive";
        location.bMachineWritable = true;
        return location;
    }

private:
    static std::optional<std::string> Save(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    CTempFolder m_folder;  // first: the members below use it
    std::optional<std::string> m_home;
    std::optional<std::string> m_config;
    platform::CDriveTable m_previousDrives;
    platform::CScopedRegistry m_registry;
};
