/*
 * Builds a throwaway home, drive table and registry for a test and puts the old state back
 * afterwards. The old drive table and variables are noted before they are replaced, and the folder
 * goes with its member, after the destructor body has run.
 */
#include "support/CIsolatedEnvironment.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/ProgramPaths.h"

CIsolatedEnvironment::CIsolatedEnvironment(MachineHive machineHive)
    : m_previousDrives(platform::Drives()) {
    std::filesystem::create_directories(Home());
    std::filesystem::create_directories(m_folder / "config/ShotLinker");
    std::filesystem::create_directories(m_folder / "data");
    SetVariable("HOME", Home());
    SetVariable("XDG_CONFIG_HOME", m_folder / "config");
    SetVariable("XDG_DATA_HOME", m_folder / "data");
    // Read after the variables are set, since the table is built from them.
    platform::SetDrives(platform::CDriveTable::FromEnvironment());

    if (machineHive == MachineHive::kInstalled) {
        m_location.strMachineHive = platform::DataFolder() + "/machine.hive";
    } else {
        m_location.strMachineHive = m_folder / "machine.hive";
        m_location.bMachineWritable = true;
    }
    m_location.strUserHive = m_folder / "config/ShotLinker/user.hive";
    m_registry.emplace(m_location);
}

CIsolatedEnvironment::~CIsolatedEnvironment() {
    // The registry goes while its hive files and folder still exist.
    m_registry.reset();
    platform::ClearWriteFault();
    platform::SetDrives(m_previousDrives);
    // Undone last to first, so a variable set twice ends with its oldest value.
    for (auto it = m_savedVariables.rbegin(); it != m_savedVariables.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void CIsolatedEnvironment::MapDrive(char letter, const std::string& hostFolder) {
    platform::CDriveTable drives = platform::Drives();
    drives.Map(letter, hostFolder);
    platform::SetDrives(drives);
}

void CIsolatedEnvironment::SetVariable(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // An unset variable is kept apart from an empty one, so it can be unset again.
    m_savedVariables.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
}
