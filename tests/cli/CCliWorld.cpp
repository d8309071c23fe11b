/*
 * Runs command-line programs against a private home and reads back what they leave there. The
 * constructor writes the backend setting to the user hive, so it is in place before the first run.
 * Run and MakeCameraInstant go through RunProgram, which hands Environment() to a CChildProcess
 * and waits for its result. StoredSettings and FilesInHome then look at the hive and the home
 * folder.
 */
#include "CCliWorld.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "platform/Registry.h"
#include "settings/CSettingsStore.h"

namespace fs = std::filesystem;

CCliWorld::CCliWorld() {
    StoreBackendSetting("simulated");
}

void CCliWorld::StoreBackendSetting(const std::string& setting) const {
    platform::CScopedRegistry registry({"", UserHive()});
    platform::HKEY key = nullptr;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER,
                                 "SOFTWARE\\OrvalentSystems\\ShotLinker\\Camera",
                                 platform::KEY_ALL_ACCESS, &key) != platform::ERROR_SUCCESS)
        throw std::runtime_error("the user hive refused the backend setting");
    // The size counts the terminating null, so "simulated" is passed as 10 bytes.
    platform::RegSetValueEx(key, "Backend", platform::REG_SZ, setting.c_str(),
                            static_cast<uint32_t>(setting.size() + 1));
    platform::RegCloseKey(key);
}

CStoredSettings CCliWorld::StoredSettings() const {
    platform::CScopedRegistry registry({"", UserHive()});
    CStoredSettings settings;
    CSettingsStore store;
    // When the store does not open, the caller gets the default-constructed settings.
    if (store.Open()) store.Read(settings);
    return settings;
}

std::vector<std::string> CCliWorld::Environment() const {
    return {"HOME=" + Home(), "XDG_CONFIG_HOME=" + ConfigHome(),
            "XDG_DATA_HOME=" + (m_isolated.Folder() / "data"), "LC_ALL=C"};
}

CChildResult CCliWorld::Run(const std::vector<std::string>& arguments) const {
    return RunProgram(SHOTLINKER_CLI, arguments);
}

CChildResult CCliWorld::RunProgram(const std::string& program,
                                   const std::vector<std::string>& arguments) const {
    CChildProcess child(program, arguments, Environment());
    // Wait's default limit of two minutes applies, and a program that could not be started comes
    // back with exit code -1.
    return child.Wait();
}

bool CCliWorld::MakeCameraInstant(const std::string& program) const {
    return RunProgram(program, {"camera", "set", "shutter-lag-ms", "0", "processing-ms", "0",
                                "transfer-kbps", "0", "auto-power-off-ms", "0"})
               .nExitCode == 0;
}

bool CCliWorld::MakeCameraInstant() const {
    return MakeCameraInstant(SHOTLINKER_CLI);
}

std::vector<std::string> CCliWorld::FilesInHome() const {
    std::vector<std::string> files;
    const std::string home = Home();
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), home).string());
    // Directory iteration has no specified order, so sorting is what lets tests compare the list
    // directly.
    std::sort(files.begin(), files.end());
    return files;
}

std::string TodaysFolder(char separator) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give "2026/12".
    std::snprintf(text, sizeof text, "%04d%c%02d", local.tm_year + 1900, separator,
                  local.tm_mon + 1);
    return text;
}

std::string InToday(const std::string& name) {
    return "V1Azudar/" + TodaysFolder() + "/" + name;
}
