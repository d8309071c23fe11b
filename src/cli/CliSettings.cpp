// shotlinker-cli settings: the settings ShotLinker stores at exit (the main
// window's values, More Settings, the camera backend), read and changed by
// name, with the values in the forms the window shows.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/CameraBackend.h"
#include "cli/CliCameraBackend.h"
#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "cli/JsonText.h"
#include "platform/Registry.h"
#include "platform/UserPath.h"
#include "settings/CSettingsStore.h"
#include "shooting/ShootingLists.h"
#include "shooting/TypedValues.h"
#include "storage/CheckImageFolder.h"

namespace {

using S = CStoredSettings;
using Items = std::span<const std::string_view>;

// For the button, wheel and tone settings the word itself is stored, in the spelling given here,
// not its place in the list.
constexpr std::string_view kToneItems[] = {"Low", "Normal", "High"};
constexpr std::string_view kButtonItems[] = {"None", "Preview", "Release"};
constexpr std::string_view kWheelItems[] = {"None", "Zoom"};
constexpr std::string_view kSwitchItems[] = {"off", "on"};
// The largest zoom accepted, itself included. The refusal text in Take spells the same number out,
// so the two have to change together.
constexpr int kZoomMax = 128;
constexpr const char* kBackendName = "Backend";

// How the value of a stored field is shown and typed.
enum class Kind { kItem, kSwitch, kZoom, kWord, kFolder };
// One of pNumber and pText is set and the other is null; together they are the key FormOf finds
// the row by. `items` is empty for the zoom and the folder. `typed`, where there is one, turns
// text that is no list item into an item's index, negative when it cannot.
struct FieldForm {
    int32_t S::*pNumber;
    std::string S::*pText;
    Kind kind;
    Items items;
    int (*typed)(const std::string&);
};
// In the kItem rows the stored number is the index into the row's list, so reordering a list
// changes what stored settings mean. A field added to StoredFields() needs its own row here,
// because FormOf falls back to the first one.
const FieldForm kForms[] = {
    {&S::nShutterSpeed, nullptr, Kind::kItem, kTvItems, TvItemOfTyped},
    {&S::nAperture, nullptr, Kind::kItem, kAvItems, AvItemOfTyped},
    {&S::nZoom, nullptr, Kind::kZoom, {}, nullptr},
    {&S::nIso, nullptr, Kind::kItem, kIsoItems, nullptr},
    {&S::nExposureMode, nullptr, Kind::kItem, kModeItems, nullptr},
    {&S::nQuality, nullptr, Kind::kItem, kSizeQualityItems, nullptr},
    {&S::nWhiteBalance, nullptr, Kind::kItem, kWhiteBalanceItems, nullptr},
    {&S::nExposureCompensation, nullptr, Kind::kItem, kCompensationItems, CompensationItemOfTyped},
    {&S::nFlash, nullptr, Kind::kSwitch, kSwitchItems, nullptr},
    {&S::nFlashCompensation, nullptr, Kind::kItem, kCompensationItems, CompensationItemOfTyped},
    {&S::nMacro, nullptr, Kind::kSwitch, kSwitchItems, nullptr},
    {nullptr, &S::strMiddleButtonAction, Kind::kWord, kButtonItems, nullptr},
    {nullptr, &S::strRightButtonAction, Kind::kWord, kButtonItems, nullptr},
    {nullptr, &S::strMouseWheelAction, Kind::kWord, kWheelItems, nullptr},
    {nullptr, &S::strContrast, Kind::kWord, kToneItems, nullptr},
    {nullptr, &S::strSharpness, Kind::kWord, kToneItems, nullptr},
    {nullptr, &S::strSaturation, Kind::kWord, kToneItems, nullptr},
    {&S::nYearSubDir, nullptr, Kind::kSwitch, kSwitchItems, nullptr},
    {&S::nMonthSubDir, nullptr, Kind::kSwitch, kSwitchItems, nullptr},
    {&S::nDaySubDir, nullptr, Kind::kSwitch, kSwitchItems, nullptr},
    {nullptr, &S::strBaseDirectory, Kind::kFolder, {}, nullptr},
};

// Compares member pointers rather than names, so a setting can be renamed without touching the
// table.
const FieldForm& FormOf(const CStoredField& field) {
    for (const FieldForm& form : kForms)
        if (form.pNumber == field.pNumber && form.pText == field.pText) return form;
    return kForms[0];  // every stored field has a form above
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first: a string_view need not end in a null, and equal sizes keep
    // strncasecmp inside both texts and stop "On" from matching "One".
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Gives the first item that matches without regard to case, or -1, which callers must test before
// they use it as an index.
int ItemIndex(Items items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (EqualsIgnoringCase(items[i], text)) return static_cast<int>(i);
    return -1;
}

// The separator goes before each item but the first, so the tone list reads "Low, Normal, High".
std::string Accepted(Items items) {
    std::string list;
    for (std::string_view item : items) list += (list.empty() ? "" : ", ") + std::string(item);
    return list;
}

// The value as the window shows it; an index no item has stays a number.
std::string Shown(const CStoredField& field, const S& settings) {
    const FieldForm& form = FormOf(field);
    if (field.pText) {
        const std::string& text = settings.*field.pText;
        // Folders are held as drive paths and turned into the user's form only for display; Take
        // does the reverse.
        return form.kind == Kind::kFolder ? platform::ToUserPath(text) : text;
    }
    const int32_t number = settings.*field.pNumber;
    if (form.kind == Kind::kZoom) return std::to_string(number);
    // Any number but 0 shows as "on", though Take itself stores just 0 or 1.
    if (form.kind == Kind::kSwitch) return number != 0 ? "on" : "off";
    // The store may hold a number outside the list, so both ends are checked before indexing: -1
    // comes out as "-1 (no item of the list)".
    if (number >= 0 && static_cast<size_t>(number) < form.items.size())
        return std::string(form.items[static_cast<size_t>(number)]);
    return std::to_string(number) + " (no item of the list)";
}

// Takes `text` into the field, or says why not.
std::optional<std::string> Take(const CStoredField& field, const std::string& text, S& settings) {
    // Each refusal returns before its assignment, so a refused text leaves the field as it was. An
    // empty optional means the value was taken; otherwise it holds the message for the user.
    const FieldForm& form = FormOf(field);
    const std::string name = field.pszName;
    switch (form.kind) {
        case Kind::kFolder: {
            const std::string folder = platform::FromUserPath(text);
            // The check runs on the converted path, the same text that is stored, and an empty
            // answer means the folder will do.
            const std::string problem = CheckImageFolder(folder);
            if (!problem.empty()) return problem;
            settings.*field.pText = folder;
            return std::nullopt;
        }
        case Kind::kWord: {
            const int index = ItemIndex(form.items, text);
            if (index < 0)
                return "unknown " + name + " value '" + text +
                       "'; accepted: " + Accepted(form.items);
            // Stores the list's own spelling, not the user's: "preview" is kept as "Preview".
            settings.*field.pText = std::string(form.items[static_cast<size_t>(index)]);
            return std::nullopt;
        }
        case Kind::kZoom: {
            // The limit of three digits comes before std::stoi, which would throw on an empty or a
            // huge number. "128" passes; "129" fails the range test, "0128" the length test and
            // "-1" the digit test.
            const bool digits = !text.empty() && text.size() <= 3 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoi(text) > kZoomMax)
                return "unknown Zoom value '" + text + "'; accepted: 0 (tele) to 128 (wide)";
            settings.*field.pNumber = std::stoi(text);
            return std::nullopt;
        }
        case Kind::kSwitch: {
            // The comma expression stores the number first and then returns the empty optional,
            // which reports success.
            for (const char* on : {"on", "1", "true", "yes"})
                if (EqualsIgnoringCase(text, on)) return settings.*field.pNumber = 1, std::nullopt;
            for (const char* off : {"off", "0", "false", "no"})
                if (EqualsIgnoringCase(text, off)) return settings.*field.pNumber = 0, std::nullopt;
            return "unknown " + name + " value '" + text + "'; accepted: on, off";
        }
        case Kind::kItem: {
            // A list item is tried before the field's own parser, so an exact item wins over a
            // typed form. Fields with no parser, such as the ISO speed, take nothing but the items
            // themselves.
            int index = ItemIndex(form.items, text);
            if (index < 0 && form.typed) index = form.typed(text);
            if (index < 0)
                return "unknown " + name + " value '" + text +
                       "'; accepted: " + Accepted(form.items);
            settings.*field.pNumber = index;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Returns a pointer to the entry in StoredFields(), or null. Set compares such pointers to notice
// a repeated name, so StoredFields() has to hand out the same objects on every call.
const CStoredField* FindField(const std::string& name) {
    for (const CStoredField& field : StoredFields())
        if (EqualsIgnoringCase(field.pszName, name)) return &field;
    return nullptr;
}

std::string Names() {
    std::string names;
    for (const CStoredField& field : StoredFields())
        names += (names.empty() ? "" : ", ") + std::string(field.pszName);
    // The backend is not one of StoredFields(); it is added by hand here, as Show and Set also
    // treat it apart.
    return names + ", " + kBackendName;
}

// False when stored values could not be read (another program held the
// user hive past the waits).
bool ReadSettings(S& settings, std::string& backend) {
    CSettingsStore store;
    // When Open fails, `settings` keeps the defaults the caller passed in. That alone is no
    // failure: CouldNotRead tells a store that could not be read from one that has nothing to
    // give.
    if (store.Open()) store.Read(settings);
    long failure = platform::ERROR_SUCCESS;
    backend = ReadCameraBackendSetting(&failure);
    return !store.CouldNotRead() && failure == platform::ERROR_SUCCESS;
}

// Pads to a column of 22: "ShutterSpeed" has 12 letters and gets 10 spaces. A name of 22 letters
// or more still gets one, so it never runs into its value.
std::string Padded(const std::string& name) {
    return name + std::string(name.size() < 22 ? 22 - name.size() : 1, ' ');
}

// "ShutterSpeed" as the JSON key "shutter_speed", "ISO" as "iso".
std::string SnakeCase(const std::string& name) {
    std::string key;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A capital starts a word after a small letter, or before one when it ends a run of
        // capitals. In "ShutterSpeed" the second S follows "r" and gets an underscore; in "ISO" no
        // capital has a small letter beside it, so none is added. "ISOSpeed" would give
        // "iso_speed".
        const bool wordStarts =
            i > 0 && std::isupper(c) &&
            (std::islower(static_cast<unsigned char>(name[i - 1])) ||
             (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
        if (wordStarts) key += '_';
        key += static_cast<char>(std::tolower(c));
    }
    return key;
}

// The value as JSON: a switch as a boolean, the zoom and an ISO speed as
// numbers, anything else as the text the window shows.
std::string JsonShown(const CStoredField& field, const S& settings) {
    const std::string shown = Shown(field, settings);
    const FieldForm& form = FormOf(field);
    if (form.kind == Kind::kSwitch) return JsonBool(shown == "on");
    // Only plain digits become a number. An ISO item "200" is written as 200, while "99 (no item
    // of the list)" or a negative zoom, with its minus sign, stays a string. Digits in other
    // fields stay strings too, so the type of a key does not vary with the item chosen.
    const bool digits =
        !shown.empty() && shown.find_first_not_of("0123456789") == std::string::npos;
    if (digits && (form.kind == Kind::kZoom || field.pNumber == &S::nIso))
        return JsonNumber(std::stod(shown));
    return JsonString(shown);
}

int Show(bool json, CCliStreams& streams) {
    S settings;
    std::string backend;
    // Everything is read before the first line is printed, so a failed read leaves stdout empty
    // rather than half a list.
    if (!ReadSettings(settings, backend)) {
        streams.err << kCliProgram << ": the stored settings could not be read\n";
        return cliExit::kShotFailed;
    }
    if (json) {
        JsonMembers members;
        for (const CStoredField& field : StoredFields())
            members.emplace_back(SnakeCase(field.pszName), JsonShown(field, settings));
        members.emplace_back(SnakeCase(kBackendName), JsonString(backend));
        streams.out << JsonObject(members) << "\n";
        return cliExit::kSuccess;
    }
    for (const CStoredField& field : StoredFields())
        streams.out << Padded(field.pszName) << Shown(field, settings) << "\n";
    streams.out << Padded(kBackendName) << backend << "\n";
    return cliExit::kSuccess;
}

int NotStored(CCliStreams& streams) {
    streams.err << kCliProgram
                << ": the settings could not be stored in the user hive; nothing was changed\n";
    return cliExit::kShotFailed;
}

// Works in two passes over the pairs: the first checks and collects the values, the second, after
// the write, prints them back. A wrong name or value anywhere ends the command before the hive is
// touched.
int Set(const std::vector<std::string>& pairs, CCliStreams& streams) {
    if (pairs.size() % 2 != 0) {
        streams.err << kCliProgram << ": settings set takes NAME VALUE pairs\n";
        return cliExit::kUsage;
    }
    // Only the values named are taken, and only they are written: nothing
    // is read first, so a store that could not be read is never written
    // back with defaults.
    S settings;
    std::vector<const CStoredField*> named;
    // Empty until a pair names the backend, which keeps "not named" apart from any value and
    // decides below whether it is written.
    std::optional<std::string> backend;
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const std::string& name = pairs[i];
        const std::string& value = pairs[i + 1];
        if (EqualsIgnoringCase(name, kBackendName)) {
            if (!IsCameraBackendSetting(value)) {
                streams.err << kCliProgram << ": unknown Backend value '" << value
                            << "'; accepted: " << kCameraBackendSettings << "\n";
                return cliExit::kUsage;
            }
            backend = value;
            continue;
        }
        const CStoredField* field = FindField(name);
        if (!field) {
            streams.err << kCliProgram << ": unknown setting '" << name
                        << "'; accepted: " << Names() << "\n";
            return cliExit::kUsage;
        }
        if (const auto problem = Take(*field, value, settings)) {
            streams.err << kCliProgram << ": " << *problem << "\n";
            return cliExit::kUsage;
        }
        // A name given twice is listed once for writing, and the later value wins, since Take has
        // already overwritten the earlier one.
        if (std::find(named.begin(), named.end(), field) == named.end()) named.push_back(field);
    }
    // Nothing is written until every pair has been taken, and then all of
    // it in one transaction of the user hive, or nothing.
    platform::CRegTransaction transaction(platform::HKEY_CURRENT_USER);
    if (transaction.BeginResult() != platform::ERROR_SUCCESS) return NotStored(streams);
    CSettingsStore store;
    // The order of the tests matters: with only Backend named the store is not opened at all, and
    // when the fields cannot be written the backend is not tried.
    const bool written = (named.empty() || (store.Open() && store.WriteFields(settings, named))) &&
                         (!backend || WriteCameraBackendSetting(*backend));
    if (!written) {
        transaction.Rollback();
        return NotStored(streams);
    }
    if (transaction.Commit() != platform::ERROR_SUCCESS ||
        platform::RegFlushKey(platform::HKEY_CURRENT_USER) != platform::ERROR_SUCCESS)
        return NotStored(streams);
    for (size_t i = 0; i < pairs.size(); i += 2) {
        // Every name passed the first pass, so a null here can only be Backend, and then `backend`
        // holds a value. Values come from `settings`, not from the typed text: "ISO 100 ISO 200"
        // prints 200 on both lines.
        const CStoredField* field = FindField(pairs[i]);
        streams.out << Padded(field ? field->pszName : kBackendName)
                    << (field ? Shown(*field, settings) : *backend) << "\n";
    }
    return cliExit::kSuccess;
}

struct SettingsArgs {
    std::vector<std::string> pairs;
    bool bJson = false;
};

}  // namespace

CliRun DefineSettingsCommand(CLI::App& command) {
    // The parser writes into these fields after this function has returned, and the returned
    // runner reads them later still. The runner's shared pointer keeps them alive until then.
    auto args = std::make_shared<SettingsArgs>();
    command.require_subcommand(0, 1);
    CLI::App* show = command.add_subcommand("show", "Print every stored setting");
    show->add_flag("--json", args->bJson, "Print them as one JSON object");
    CLI::App* set =
        command.add_subcommand("set", "Change stored settings: NAME VALUE [NAME VALUE ...]");
    // Names() is called while the command is being defined, so the help text follows
    // StoredFields() without a list of its own.
    set->add_option("NAME VALUE", args->pairs, "Names: " + Names())->required();
    command.footer(
        "Without a subcommand: show. These are the settings ShotLinker reads at start and "
        "writes when it\ncloses (a window that is open now writes its own values over them "
        "then); capture and timelapse\nshoot with them. Values as the window shows them "
        "(letter case does not matter), or typed as\non the capture command line: "
        "ShutterSpeed 2.5, Aperture f/8, ExposureCompensation +0.3;\nswitches on or off; "
        "BaseDirectory a folder (/media/photos, ~/Pictures or C:\\V1Azudar).\n\n" +
        std::string(cliExit::kSettingsHelpFooter));
    return [args, set](CCliStreams& streams) {
        // The runner is called after parsing, when parsed() tells whether "set" was given.
        // Anything else falls through to Show, where bJson stays false unless "show --json" set
        // it.
        if (set->parsed()) return Set(args->pairs, streams);
        return Show(args->bJson, streams);
    };
}
