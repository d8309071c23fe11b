// The shooting settings as a person writes them, in the command line's
// spelling ("mode" = "Av", "tv" = "1/125", "flash" = "on", "zoom" = "40"):
// one setting's text checked against the items of the main window's lists
// and turned into an override. The command line's options and the
// station's profiles both read them here.
#pragma once

#include <string>
#include <vector>

#include "controller/CShootingOverrides.h"

// The names, without the command line's "--": mode, tv, av, iso,
// size-quality, white-balance, ev, flash-ev, flash, macro, zoom.
const std::vector<std::string>& ShootingSettingNames();
bool IsShootingSettingName(const std::string& name);
// The command line's help text of a setting.
const char* ShootingSettingHelp(const std::string& name);

// Sets the override `name` from `value`; false, with `error` saying which
// values it accepts ("unknown value 'X'; accepted: ..."), for a value no
// item matches. `name` must be one of ShootingSettingNames.
bool ParseShootingSetting(const std::string& name, const std::string& value,
                          CShootingOverrides& overrides, std::string& error);

// A Tv or Av asked for without the mode that uses it: with a mode given that
// does not use it, false with `error`; without a mode, the mode that uses it
// is chosen against `storedMode` and `note` says so. `prefix` starts the
// names in the texts ("--" on the command line, "" in a station file).
bool ResolveModeUse(int storedMode, const std::string& prefix, CShootingOverrides& overrides,
                    std::string& error, std::string& note);
