// A private world for runs of shotlinker-cli: the shared private world (its
// own home folder, drive C: where pictures land, and config folder with the
// user hive and the drive links, removed afterwards) handed on to each child
// as HOME, XDG_CONFIG_HOME and XDG_DATA_HOME, so no run touches the real home
// or another test's files.
#pragma once

#include <string>
#include <vector>

#include "CChildProcess.h"
#include "settings/CStoredSettings.h"
#include "support/CIsolatedEnvironment.h"

class CCliWorld {
public:
    CCliWorld();

    const std::string& Root() const { return m_isolated.Root(); }
    std::string Home() const { return m_isolated.Home(); }
    std::string ConfigHome() const { return m_isolated.Folder() / "config"; }
    // The user hive the programs read: $XDG_CONFIG_HOME/ShotLinker/user.hive.
    const std::string& UserHive() const { return m_isolated.Location().strUserHive; }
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

    // The settings store of the user hive as the program left it (the
    // defaults when there is none).
    CStoredSettings StoredSettings() const;

    // Every regular file below the home folder, as paths relative to it, sorted.
    std::vector<std::string> FilesInHome() const;

private:
    CIsolatedEnvironment m_isolated;
};

// Today's picture folder below the base folder: "2026/12" (and the drive
// form "2026\12" with `separator` '\\').
std::string TodaysFolder(char separator = '/');
// Where the default settings put picture `name` taken today, relative to the
// home folder.
std::string InToday(const std::string& name);
