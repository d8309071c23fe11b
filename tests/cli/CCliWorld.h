// A private world for runs of shotlinker-cli: its own home folder (drive C:,
// where pictures land) and config folder (the user hive, the drive links),
// removed afterwards. Children get HOME and XDG_CONFIG_HOME pointed there,
// so no run touches the real home or another test's files.
#pragma once

#include <string>
#include <vector>

#include "CChildProcess.h"

class CCliWorld {
public:
    CCliWorld();
    ~CCliWorld();
    CCliWorld(const CCliWorld&) = delete;
    CCliWorld& operator=(const CCliWorld&) = delete;

    const std::string& Root() const { return m_strRoot; }
    const std::string& Home() const { return m_strHome; }
    const std::string& ConfigHome() const { return m_strConfig; }
    // The user hive the programs read: $XDG_CONFIG_HOME/ShotLinker/user.hive.
    std::string UserHive() const { return m_strConfig + "/ShotLinker/user.hive"; }
    std::vector<std::string> Environment() const;

    // Runs the built shotlinker-cli (or `program`) to its end.
    CChildResult Run(const std::vector<std::string>& arguments) const;
    CChildResult RunProgram(const std::string& program,
                            const std::vector<std::string>& arguments) const;
    // The simulated camera answers at once: no shutter lag, processing time
    // or power-off. False when `camera set` failed.
    bool MakeCameraInstant(const std::string& program) const;
    bool MakeCameraInstant() const;

    // The program's camera backend setting in the user hive ("simulated",
    // "gphoto2", "auto"). Every world starts with "simulated", so no test
    // reaches a real camera that happens to be plugged in.
    void StoreBackendSetting(const std::string& setting) const;

    // Every regular file below the home folder, as paths relative to it, sorted.
    std::vector<std::string> FilesInHome() const;

private:
    std::string m_strRoot;
    std::string m_strHome;
    std::string m_strConfig;
};

// Today's picture folder below the base folder: "2026/12" (and the drive
// form "2026\12" with `separator` '\\').
std::string TodaysFolder(char separator = '/');
