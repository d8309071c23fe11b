#include "support/CTestEnvironment.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPaths.h"
#include "psdk/psCCamera.h"
#include "simcam/SimConfig.h"
#include "simcam/SimFaults.h"
#include "simcam/SimCamera.h"

namespace fs = std::filesystem;

namespace {

std::string GetEnv(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

void RestoreEnv(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

}  // namespace

CTestEnvironment::CTestEnvironment() {
    std::string pattern = (fs::temp_directory_path() / "shotlinker-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_strRoot = pattern;
    m_strHome = m_strRoot + "/home";
    fs::create_directories(m_strHome);
    fs::create_directories(m_strRoot + "/config");

    m_strOldHome = GetEnv("HOME");
    m_strOldConfig = GetEnv("XDG_CONFIG_HOME");
    setenv("HOME", m_strHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_strRoot + "/config").c_str(), 1);

    platform::CDriveTable drives;
    drives.Map('C', m_strHome);
    drives.Map('Z', "/");
    platform::SetDrives(drives);

    platform::RegistryLocation location;
    location.strMachineHive = platform::DataFolder() + "/machine.hive";
    location.strUserHive = m_strRoot + "/config/user.hive";
    m_pRegistry = std::make_unique<platform::CScopedRegistry>(location);

    simcam::Faults().Reset();
    simcam::SetConfig(simcam::SimConfig{});
    simcam::SetTimingForTests();
    psSelectSetupLibrary(simcam::SetupApi());
}

CTestEnvironment::~CTestEnvironment() {
    simcam::Faults().Reset();
    platform::ClearWriteFault();
    m_pRegistry.reset();
    RestoreEnv("HOME", m_strOldHome);
    RestoreEnv("XDG_CONFIG_HOME", m_strOldConfig);
    platform::SetDrives(platform::CDriveTable::FromEnvironment());
    std::error_code ignored;
    fs::remove_all(m_strRoot, ignored);
}

void CTestEnvironment::MapDrive(char letter, const std::string& hostFolder) {
    platform::CDriveTable drives = platform::Drives();
    drives.Map(letter, hostFolder);
    platform::SetDrives(drives);
}

std::string CTestEnvironment::ReadFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool CTestEnvironment::FileExists(const std::string& hostPath) { return fs::exists(hostPath); }
