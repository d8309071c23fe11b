/*
 * Turns setting texts into fields of a CShootingOverrides, driven by one table that gives a
 * setting's name, help, accepted items and the override it writes. ParseShootingSetting finds the
 * row, matches the value against the items, then tries the row's typed form, and writes the
 * override once a match is found. The zoom is handled apart, since its value is a number and not a
 * list item. ResolveModeUse needs the overrides already parsed, because it compares the wanted Tv
 * and Av with the mode.
 */
#include "controller/ShootingSettingTexts.h"

#include <strings.h>

#include <array>
#include <span>
#include <string_view>

#include "shooting/CShootingControls.h"
#include "shooting/ShootingLists.h"
#include "shooting/TypedValues.h"

namespace {

// The order matters: ParseShootingSetting stores a switch as index == 1, so "on" has to stay the
// second item.
constexpr std::array<std::string_view, 2> kSwitchItems = {"off", "on"};

// One setting whose value is an item of a list.
struct ListSetting {
    const char* pszName;
    const char* pszHelp;
    std::span<const std::string_view> items;
    // A row sets one of pIndex and pSwitch and leaves the other null; pSwitch is used without a
    // check when pIndex is null.
    std::optional<int> CShootingOverrides::*pIndex;  // null for a switch
    std::optional<bool> CShootingOverrides::*pSwitch;
    // The value in a typed form ("2.5", "f/8", "+0.3"), when no item matches.
    int (*typed)(const std::string&) = nullptr;
};

using O = CShootingOverrides;
// The name list, the lookup, the help and the parser all read this table, so a new list setting
// needs a row here and no other change in them.
const ListSetting kListSettings[] = {
    {"mode", "Exposure mode: Auto, Program, Tv, Av or Manual", kModeItems, &O::nMode, nullptr},
    {"tv", "Shutter speed, e.g. 1/125, 2.5 or 2\"5 (2.5 s)", kTvItems, &O::nTv, nullptr,
     TvItemOfTyped},
    {"av", "Aperture, e.g. 2.8, 8 or f/8", kAvItems, &O::nAv, nullptr, AvItemOfTyped},
    {"iso", "ISO speed: 50, 100, 200 or 400", kIsoItems, &O::nIso, nullptr},
    {"size-quality", "Size/Quality, e.g. Large/Fine or \"CCD Raw\"", kSizeQualityItems,
     &O::nSizeQuality, nullptr},
    {"white-balance", "White balance, e.g. Daylight", kWhiteBalanceItems, &O::nWhiteBalance,
     nullptr},
    {"ev", "Exposure compensation, e.g. +1/3, 1/3, +0.3 or -1 2/3", kCompensationItems,
     &O::nExposureComp, nullptr, CompensationItemOfTyped},
    {"flash-ev", "Flash exposure compensation, e.g. +1 1/3 or 1.3", kCompensationItems,
     &O::nFlashComp, nullptr, CompensationItemOfTyped},
    {"flash", "Flash: on or off", kSwitchItems, nullptr, &O::bFlash},
    {"macro", "Macro: on or off", kSwitchItems, nullptr, &O::bMacro},
};

constexpr const char* kZoomName = "zoom";
constexpr const char* kZoomHelp =
    "Zoom slider position: 0 is the tele end, 128 the wide end (10 on a G1 or G2)";
constexpr int kZoomMax = 128;

const ListSetting* FindListSetting(const std::string& name) {
    for (const ListSetting& setting : kListSettings)
        if (name == setting.pszName) return &setting;
    return nullptr;
}

// The item as written in the list; a different letter case is accepted too,
// since no two items of a list differ only in case.
int LookUp(std::span<const std::string_view> items, const std::string& text) {
    int index = IndexOfItem(items, text);
    if (index != kNoSelection) return index;
    // The lengths are compared first because strncasecmp over the text's length alone would accept
    // the mere start of an item, "1/1" for "1/125" say.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].size() == text.size() &&
            strncasecmp(items[i].data(), text.data(), text.size()) == 0)
            return static_cast<int>(i);
    return kNoSelection;
}

std::string Accepted(std::span<const std::string_view> items) {
    std::string list;
    for (std::string_view item : items) {
        if (!list.empty()) list += ", ";
        list += item;
    }
    return list;
}

std::string Unknown(const std::string& value, const std::string& accepted) {
    return "unknown value '" + value + "'; accepted: " + accepted;
}

bool ParseZoom(const std::string& text, int& position) {
    // Three digits at most keep value at 999 or less, so the sum below cannot overflow. "040"
    // gives 40 and "128" passes; "129" and "+5" are refused, and position is written only on
    // success.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > kZoomMax) return false;
    position = value;
    return true;
}

bool UsesTv(int mode) {
    return mode == shootingMode::kTv || mode == shootingMode::kManual;
}
bool UsesAv(int mode) {
    return mode == shootingMode::kAv || mode == shootingMode::kManual;
}

std::string ModeName(int mode) {
    if (mode < 0 || static_cast<size_t>(mode) >= kModeItems.size()) return "none";
    return std::string(kModeItems[static_cast<size_t>(mode)]);
}

// With prefix "--", name "tv", the mode Av and modeUsingIt "Tv" the text begins "--tv is not used
// in Av mode, which chooses it itself; give --mode Tv or --mode Manual".
std::string Refusal(const std::string& prefix, const char* name, int mode,
                    const char* modeUsingIt) {
    return prefix + name + " is not used in " + ModeName(mode) +
           " mode, which chooses it itself; give " + prefix + "mode " + modeUsingIt + " or " +
           prefix + "mode Manual, or leave " + prefix + "mode out";
}

}  // namespace

const std::vector<std::string>& ShootingSettingNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the names follow the table's order, with zoom last.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ListSetting& setting : kListSettings) all.emplace_back(setting.pszName);
        all.emplace_back(kZoomName);
        return all;
    }();
    return names;
}

bool IsShootingSettingName(const std::string& name) {
    return FindListSetting(name) != nullptr || name == kZoomName;
}

const char* ShootingSettingHelp(const std::string& name) {
    const ListSetting* setting = FindListSetting(name);
    // A name outside the table gets the zoom's help, so test a doubtful name with
    // IsShootingSettingName first.
    return setting ? setting->pszHelp : kZoomHelp;
}

bool ParseShootingSetting(const std::string& name, const std::string& value,
                          CShootingOverrides& overrides, std::string& error) {
    if (name == kZoomName) {
        int position = 0;
        if (!ParseZoom(value, position)) {
            error = Unknown(value, "0 (tele) to 128 (wide); 0 to 10 on a G1 or G2");
            return false;
        }
        overrides.nZoom = position;
        return true;
    }
    const ListSetting* setting = FindListSetting(name);
    if (!setting) {
        error = "unknown setting '" + name + "'";
        return false;
    }
    int index = LookUp(setting->items, value);
    // The typed form is tried only after the list, so a text that is an item never reaches it.
    if (index == kNoSelection && setting->typed) index = setting->typed(value);
    if (index == kNoSelection) {
        error = Unknown(value, Accepted(setting->items));
        return false;
    }
    if (setting->pIndex)
        overrides.*setting->pIndex = index;
    else
        overrides.*setting->pSwitch = index == 1;
    return true;
}

bool ResolveModeUse(int storedMode, const std::string& prefix, CShootingOverrides& overrides,
                    std::string& error, std::string& note) {
    note.clear();
    // Auto asks for nothing: the mode decides, as in the window.
    const bool wantTv = overrides.nTv.value_or(0) != 0;
    const bool wantAv = overrides.nAv.value_or(0) != 0;
    if (overrides.nMode) {
        // A mode given here is kept as it is and storedMode is not consulted, so a clash is an
        // error.
        const int mode = *overrides.nMode;
        if (wantTv && !UsesTv(mode)) {
            error = Refusal(prefix, "tv", mode, "Tv");
            return false;
        }
        if (wantAv && !UsesAv(mode)) {
            error = Refusal(prefix, "av", mode, "Av");
            return false;
        }
        return true;
    }
    // With Av stored, tv alone picks Tv, and tv with av picks Manual, which uses both. With Manual
    // stored nothing changes and note stays empty.
    if ((wantTv && !UsesTv(storedMode)) || (wantAv && !UsesAv(storedMode))) {
        const int mode = wantTv && wantAv ? shootingMode::kManual
                         : wantTv         ? shootingMode::kTv
                                          : shootingMode::kAv;
        overrides.nMode = mode;
        note = (wantTv && wantAv ? prefix + "tv and " + prefix + "av shoot"
                : wantTv         ? prefix + "tv shoots"
                                 : prefix + "av shoots") +
               " in " + ModeName(mode) + " mode (the stored mode is " + ModeName(storedMode) + ")";
    }
    return true;
}
