// Drive letters of Windows-style paths: C: is the home folder, Z: is /, and
// further letters come from symlinks <XDG config>/ShotLinker/dosdevices/<x>:
#pragma once

#include <map>
#include <string>

namespace platform {

class CDriveTable {
public:
    // Reads the home folder and the dosdevices folder of the environment:
    // C: = HomeFolder(), Z: = /, and every other letter that has a link
    // <ConfigFolder()>/dosdevices/<letter>: (a relative link target is taken
    // from the dosdevices folder). Links named c: or z: are ignored.
    static CDriveTable FromEnvironment();

    // Host folder of drive `letter` (any case), or "" when it maps nowhere.
    std::string HostFolder(char letter) const;
    void Map(char letter, const std::string& hostFolder);
    void Unmap(char letter);
    const std::map<char, std::string>& Drives() const { return m_drives; }

private:
    std::map<char, std::string> m_drives;  // upper-case letter -> host folder
};

// The table in force for the process: read from the environment on first
// use unless SetDrives came first; tests replace it.
const CDriveTable& Drives();
void SetDrives(const CDriveTable& table);

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();

// The configuration folder of the program: $XDG_CONFIG_HOME/ShotLinker, or
// ~/.config/ShotLinker.
std::string ConfigFolder();

}  // namespace platform
