// A private world for one test, so nothing touches the real home folder or
// the real hives: HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into a
// temporary folder, the drive table is read again from there (C: =
// <folder>/home, Z: = /), and the registry uses a user hive of the folder
// (<folder>/config/ShotLinker/user.hive, where the program looks for it)
// with either a private, writable machine hive (<folder>/machine.hive, empty
// until the test fills it) or the machine hive the build installs
// (read-only, holding the Canon trees and camera models). Everything is put
// back, and the folder removed, when the object goes.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DriveTable.h"
#include "platform/Registry.h"
#include "support/CTempFolder.h"

class CIsolatedEnvironment {
public:
    enum class MachineHive { kPrivate, kInstalled };

    explicit CIsolatedEnvironment(MachineHive machineHive = MachineHive::kPrivate);
    ~CIsolatedEnvironment();
    CIsolatedEnvironment(const CIsolatedEnvironment&) = delete;
    CIsolatedEnvironment& operator=(const CIsolatedEnvironment&) = delete;

    const CTempFolder& Folder() const { return m_folder; }
    const std::string& Root() const { return m_folder.Path(); }
    // The host folder of drive C:.
    std::string Home() const { return m_folder / "home"; }
    // The hives in use.
    const platform::CRegistryLocation& Location() const { return m_location; }
    // Maps a further drive letter onto a host folder.
    void MapDrive(char letter, const std::string& hostFolder);

    static std::string ReadFile(const std::string& hostPath) {
        return CTempFolder::ReadFile(hostPath);
    }
    static bool FileExists(const std::string& hostPath) {
        return CTempFolder::FileExists(hostPath);
    }

private:
    void SetVariable(const char* name, const std::string& value);

    CTempFolder m_folder;  // first: everything below lives in it
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedVariables;
    platform::CDriveTable m_previousDrives;
    platform::CRegistryLocation m_location;
    std::optional<platform::CScopedRegistry> m_registry;
};
