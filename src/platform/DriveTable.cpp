#include "platform/DriveTable.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::string WithoutFinalSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The target of a dosdevices link; a relative target is relative to the
// dosdevices folder, as a symlink's target is to its own folder.
std::string LinkTarget(const std::string& folder, const std::string& name) {
    std::vector<char> buffer(4096);
    const std::string link = folder + "/" + name;
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string target(buffer.data(), static_cast<size_t>(length));
    if (target[0] != '/') target = folder + "/" + target;
    return WithoutFinalSlash(target);
}

// "d:" (either case) names drive D; anything else is not a drive link.
char DriveLetterOfLinkName(const std::string& name) {
    if (name.size() != 2 || name[1] != ':') return 0;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
}

void ReadDosDevices(CDriveTable& table) {
    const std::string folder = ConfigFolder() + "/dosdevices";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const char letter = DriveLetterOfLinkName(name);
        // C: and Z: are fixed: the home folder and the root.
        if (letter == 0 || letter == 'C' || letter == 'Z') continue;
        const std::string target = LinkTarget(folder, name);
        if (!target.empty()) table.Map(letter, target);
    }
    closedir(dir);
}

std::mutex g_drivesMutex;
std::unique_ptr<CDriveTable> g_pDrives;

}  // namespace

std::string HomeFolder() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir ? entry->pw_dir : "";
    }
    return home.empty() ? std::string("/") : WithoutFinalSlash(home);
}

std::string ConfigFolder() {
    std::string base = EnvironmentValue("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (base.empty() || base[0] != '/') base = HomeFolder() + "/.config";
    return WithoutFinalSlash(base) + "/ShotLinker";
}

CDriveTable CDriveTable::FromEnvironment() {
    CDriveTable table;
    table.Map('C', HomeFolder());
    table.Map('Z', "/");
    ReadDosDevices(table);
    return table;
}

std::string CDriveTable::HostFolder(char letter) const {
    const auto found =
        m_drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    return found == m_drives.end() ? std::string() : found->second;
}

void CDriveTable::Map(char letter, const std::string& hostFolder) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Z' || hostFolder.empty()) return;
    m_drives[upper] = WithoutFinalSlash(hostFolder);
}

void CDriveTable::Unmap(char letter) {
    m_drives.erase(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

const CDriveTable& Drives() {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    if (!g_pDrives) g_pDrives = std::make_unique<CDriveTable>(CDriveTable::FromEnvironment());
    return *g_pDrives;
}

void SetDrives(const CDriveTable& table) {
    std::lock_guard<std::mutex> lock(g_drivesMutex);
    // The table in force is replaced in place, so a reference that a caller
    // took from Drives() keeps pointing at the table in force.
    if (g_pDrives)
        *g_pDrives = table;
    else
        g_pDrives = std::make_unique<CDriveTable>(table);
}

}  // namespace platform
