/*
 * Declares the shooting options from one table and later turns their texts into overrides. The
 * constructor binds each option to a string, the parser fills those strings, and Resolve then
 * reads them, so Resolve has to come after parsing. It looks each text up in the option's list,
 * tries the typed form if there is one, and stores the index or switch. Last, it checks shutter
 * speed and aperture against the exposure mode, which it may choose itself.
 */
#include "cli/ShootingOptions.h"

#include <strings.h>

#include <array>
#include <span>
#include <string_view>

#include "shooting/CShootingControls.h"
#include "shooting/ShootingLists.h"
#include "shooting/TypedValues.h"

namespace {

// Resolve takes index 1 as on, so the order of the two matters.
constexpr std::array<std::string_view, 2> kSwitchItems = {"off", "on"};

// One option whose value is an item of a list.
struct ListOption {
    const char* pszName;
    const char* pszHelp;
    std::span<const std::string_view> items;
    // Each row sets exactly one of the two member pointers, and Resolve writes through the one
    // that is not null.
    std::optional<int> CShootingOverrides::*pIndex;  // null for a switch
    std::optional<bool> CShootingOverrides::*pSwitch;
    // The value in a typed form ("2.5", "f/8", "+0.3"), when no item matches.
    int (*typed)(const std::string&) = nullptr;
};

using O = CShootingOverrides;
// A row's position is also its index into the arrays of CShootingOptionTexts; the loops in the
// constructor and in Resolve rely on that.
const ListOption kListOptions[] = {
    {"--mode", "Exposure mode: Auto, Program, Tv, Av or Manual", kModeItems, &O::nMode, nullptr},
    {"--tv", "Shutter speed, e.g. 1/125, 2.5 or 2\"5 (2.5 s)", kTvItems, &O::nTv, nullptr,
     TvItemOfTyped},
    {"--av", "Aperture, e.g. 2.8, 8 or f/8", kAvItems, &O::nAv, nullptr, AvItemOfTyped},
    {"--iso", "ISO speed: 50, 100, 200 or 400", kIsoItems, &O::nIso, nullptr},
    {"--size-quality", "Size/Quality, e.g. Large/Fine or \"CCD Raw\"", kSizeQualityItems,
     &O::nSizeQuality, nullptr},
    {"--white-balance", "White balance, e.g. Daylight", kWhiteBalanceItems, &O::nWhiteBalance,
     nullptr},
    {"--ev", "Exposure compensation, e.g. +1/3, 1/3, +0.3 or -1 2/3", kCompensationItems,
     &O::nExposureComp, nullptr, CompensationItemOfTyped},
    {"--flash-ev", "Flash exposure compensation, e.g. +1 1/3 or 1.3", kCompensationItems,
     &O::nFlashComp, nullptr, CompensationItemOfTyped},
    {"--flash", "Flash: on or off", kSwitchItems, nullptr, &O::bFlash},
    {"--macro", "Macro: on or off", kSwitchItems, nullptr, &O::bMacro},
};
constexpr size_t kListOptionCount = std::size(kListOptions);

constexpr int kZoomMax = 128;

// The item as written in the list; a different letter case is accepted too,
// since no two items of a list differ only in case.
int LookUp(std::span<const std::string_view> items, const std::string& text) {
    // The exact spelling is tried first, and letter case is ignored only when that fails.
    int index = IndexOfItem(items, text);
    if (index != kNoSelection) return index;
    // Lengths must agree before the comparison: with only the length of the text as its limit,
    // strncasecmp would take "A" for "Av", and an item view need not end in a null.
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

std::string Unknown(const char* option, const std::string& value, const std::string& accepted) {
    return "unknown " + std::string(option) + " value '" + value + "'; accepted: " + accepted;
}

bool ParseZoom(const std::string& text, int& position) {
    // At most three digits keep the value at 999 or below, so the sum cannot overflow. "128"
    // builds up as 1, 12, 128 and passes; "129" fails the range check. Signs and spaces are
    // refused too.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > kZoomMax) return false;
    // Written only on success, so a refused text leaves the caller's value alone.
    position = value;
    return true;
}

// Manual counts as using both values; Auto and Program use neither.
bool UsesTv(int mode) {
    return mode == shootingMode::kTv || mode == shootingMode::kManual;
}
bool UsesAv(int mode) {
    return mode == shootingMode::kAv || mode == shootingMode::kManual;
}

std::string ModeName(int mode) {
    // The stored mode reaches this from the caller without a range check, so an index outside the
    // list is named "none".
    if (mode < 0 || static_cast<size_t>(mode) >= kModeItems.size()) return "none";
    return std::string(kModeItems[static_cast<size_t>(mode)]);
}

// Only the option's own mode and Manual are suggested: --tv with --mode Program is told to give Tv
// or Manual.
std::string Refusal(const char* option, int mode, const char* modeUsingIt) {
    return std::string(option) + " is not used in " + ModeName(mode) +
           " mode, which chooses it itself; give --mode " + modeUsingIt +
           " or --mode Manual, or leave --mode out";
}

}  // namespace

// CLI11 keeps references to these strings and writes to them while parsing, so the object must
// stay alive until then. The option pointers belong to the parser, which must still exist when
// Resolve asks for their counts.
struct CShootingOptionTexts {
    std::array<std::string, kListOptionCount> values;
    std::array<CLI::Option*, kListOptionCount> options{};
    std::string zoom;
    CLI::Option* pZoom = nullptr;
};

CShootingOptions::CShootingOptions(CLI::App& command)
    : m_texts(std::make_unique<CShootingOptionTexts>()) {
    for (size_t i = 0; i < kListOptionCount; ++i)
        m_texts->options[i] =
            command
                .add_option(kListOptions[i].pszName, m_texts->values[i], kListOptions[i].pszHelp)
                ->group("Shooting settings (default: the stored settings of ShotLinker)");
    m_texts->pZoom =
        command
            .add_option("--zoom", m_texts->zoom,
                        "Zoom slider position: 0 is the tele end, 128 the wide end (10 on a G1 "
                        "or G2)")
            ->group("Shooting settings (default: the stored settings of ShotLinker)");
}

// Defined here because the unique_ptr needs the complete CShootingOptionTexts to delete it, and
// the header only declares that type.
CShootingOptions::~CShootingOptions() = default;

bool CShootingOptions::Resolve(int storedMode, CShootingOverrides& overrides, std::string& error,
                               std::string& note) const {
    // An override left empty means the option was not given. After a failure this may already hold
    // the options that come before the refused one.
    overrides = CShootingOverrides{};
    note.clear();
    for (size_t i = 0; i < kListOptionCount; ++i) {
        if (m_texts->options[i]->count() == 0) continue;
        const ListOption& option = kListOptions[i];
        // A list item wins over a typed form: 2"5 is found directly, while 2.5 goes on to
        // TvItemOfTyped, which finds the same item.
        int index = LookUp(option.items, m_texts->values[i]);
        if (index == kNoSelection && option.typed) index = option.typed(m_texts->values[i]);
        if (index == kNoSelection) {
            error = Unknown(option.pszName, m_texts->values[i], Accepted(option.items));
            return false;
        }
        if (option.pIndex)
            overrides.*option.pIndex = index;
        else
            overrides.*option.pSwitch = index == 1;
    }
    if (m_texts->pZoom->count() > 0) {
        int position = 0;
        if (!ParseZoom(m_texts->zoom, position)) {
            error =
                Unknown("--zoom", m_texts->zoom, "0 (tele) to 128 (wide); 0 to 10 on a G1 or G2");
            return false;
        }
        overrides.nZoom = position;
    }

    // Auto asks for nothing: the mode decides, as in the window.
    const bool wantTv = overrides.nTv.value_or(0) != 0;
    const bool wantAv = overrides.nAv.value_or(0) != 0;
    // A mode given on the command line is never changed; a value it does not use is an error
    // instead.
    if (overrides.nMode) {
        const int mode = *overrides.nMode;
        if (wantTv && !UsesTv(mode)) {
            error = Refusal("--tv", mode, "Tv");
            return false;
        }
        if (wantAv && !UsesAv(mode)) {
            error = Refusal("--av", mode, "Av");
            return false;
        }
        return true;
    }
    // Without --mode the stored mode stays if it uses each wanted value. Stored Manual with --tv
    // changes nothing; stored Tv with --av switches to Av, and stored Tv with both switches to
    // Manual, the one mode using both.
    if ((wantTv && !UsesTv(storedMode)) || (wantAv && !UsesAv(storedMode))) {
        const int mode = wantTv && wantAv ? shootingMode::kManual
                         : wantTv         ? shootingMode::kTv
                                          : shootingMode::kAv;
        overrides.nMode = mode;
        // The note is set only when the mode was switched, so an empty note means the stored mode
        // holds.
        note = std::string(wantTv && wantAv ? "--tv and --av shoot"
                           : wantTv         ? "--tv shoots"
                                            : "--av shoots") +
               " in " + ModeName(mode) + " mode (the stored mode is " + ModeName(storedMode) + ")";
    }
    return true;
}
