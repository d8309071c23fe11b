// shotlinker-cli camera: the simulated camera's stored configuration (what
// its settings window in ShotLinker edits) and the faults the command line
// keeps for its later captures.
#include <strings.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/CCliSimFaults.h"
#include "cli/CliExitCodes.h"
#include "cli/CliShootingCommands.h"
#include "cli/JsonText.h"
#include "platform/Registry.h"
#include "psdkinc/psRecords.h"
#include "simcam/SimConfig.h"
#include "simcam/SimModels.h"

namespace {

using simcam::SimConfig;

// The longest owner name the camera's identity record holds.
constexpr size_t kMaxOwnerLength = sizeof(psIdentity{}.szOwner) - 1;

// The sizes are compared first because strcasecmp stops at a NUL byte: a text with one inside it
// cannot pass for the shorter word before it.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Letter case does not matter, so "ON" reads as true. A text in neither list gives false and
// leaves `value` as it was, which lets a setter hand it a field of the configuration directly.
bool ParseFlag(const std::string& text, bool& value) {
    for (const char* yes : {"true", "on", "yes", "1"})
        if (EqualsIgnoringCase(text, yes)) return value = true, true;
    for (const char* no : {"false", "off", "no", "0"})
        if (EqualsIgnoringCase(text, no)) return value = false, true;
    return false;
}

// Takes decimal digits only: no sign, space or unit. `value` is written once the whole text has
// passed, so a rejected text leaves the caller's field alone.
bool ParseUnsigned(const std::string& text, uint32_t& value) {
    // Ten digits are enough for 4294967295 and keep the 64-bit sum below far from overflowing.
    // Leading zeros count towards the length: "007" gives 7, but eleven digits are refused
    // whatever their value.
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    // Ten digits can still be too much: 4294967295 passes, 4294967296 does not.
    if (number > UINT32_MAX) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

std::string ModelNames() {
    std::string names;
    for (const simcam::SimModel& model : simcam::Models())
        names += (names.empty() ? "" : ", ") + model.strName;
    return names;
}

// One key of the configuration: how it reads, how it is set, and what it
// accepts when the value does not parse.
enum class ValueKind { kText, kFlag, kNumber };
// Keys are found, printed, set and explained through these entries, so a new key needs an entry in
// Keys() and a mention in the footer of DefineCameraCommand, which is written by hand.
struct ConfigKey {
    const char* pszName;
    std::string (*get)(const SimConfig&);
    // Returns false for a value it does not accept, and then leaves the configuration unchanged.
    bool (*set)(SimConfig&, const std::string&);
    std::string (*accepted)();
    // Decides only how JsonValueOf writes the value; parsing is up to `set`.
    ValueKind kind = ValueKind::kText;
};

// JsonValueOf compares with "true" to get the flag back, so the two must change together.
std::string FlagText(bool value) {
    return value ? "true" : "false";
}
std::string Flags() {
    return "true, false (or on, off, yes, no, 1, 0)";
}
// Also serves transfer-kbps, so the text gives the range ParseUnsigned accepts and names no unit.
std::string Milliseconds() {
    return "a whole number from 0 to 4294967295";
}

// The field is a template argument, not a captured variable: a lambda without captures converts to
// the plain function pointers ConfigKey holds, one with captures would not.
template <uint32_t SimConfig::*Field>
ConfigKey NumberKey(const char* name) {
    return {name, [](const SimConfig& c) { return std::to_string(c.*Field); },
            [](SimConfig& c, const std::string& v) { return ParseUnsigned(v, c.*Field); },
            Milliseconds, ValueKind::kNumber};
}

// The order here is the order in which the listing, its JSON and the messages show the keys. The
// table is built at the first call and lives until the program ends, so the pointers FindKey
// returns stay valid.
const std::vector<ConfigKey>& Keys() {
    static const std::vector<ConfigKey> keys = {
        {"model", [](const SimConfig& c) { return c.strModel; },
         [](SimConfig& c, const std::string& v) {
             // The model's own spelling is stored, not the one typed, which may differ in letter
             // case.
             for (const simcam::SimModel& model : simcam::Models())
                 if (EqualsIgnoringCase(v, model.strName)) return c.strModel = model.strName, true;
             return false;
         },
         ModelNames},
        {"port",
         [](const SimConfig& c) {
             // Any port kind other than serial reads as usb.
             return std::string(c.nPortKind == psPortKind::kSerial ? "serial" : "usb");
         },
         [](SimConfig& c, const std::string& v) {
             if (EqualsIgnoringCase(v, "usb")) return c.nPortKind = psPortKind::kUsb, true;
             if (EqualsIgnoringCase(v, "serial")) return c.nPortKind = psPortKind::kSerial, true;
             return false;
         },
         [] { return std::string("usb, serial"); }},
        {"attached", [](const SimConfig& c) { return FlagText(c.bAttached); },
         [](SimConfig& c, const std::string& v) { return ParseFlag(v, c.bAttached); }, Flags,
         ValueKind::kFlag},
        {"remote-release",
         [](const SimConfig& c) {
             return FlagText((c.dwCapabilities & psCapability::kRemoteRelease) != 0);
         },
         [](SimConfig& c, const std::string& v) {
             // Parsed into a local first: the flag is one bit of dwCapabilities, and the other
             // bits must come through both branches untouched.
             bool on = false;
             if (!ParseFlag(v, on)) return false;
             c.dwCapabilities = on ? c.dwCapabilities | psCapability::kRemoteRelease
                                   : c.dwCapabilities & ~psCapability::kRemoteRelease;
             return true;
         },
         Flags, ValueKind::kFlag},
        NumberKey<&SimConfig::nShutterLagMs>("shutter-lag-ms"),
        NumberKey<&SimConfig::nProcessingMs>("processing-ms"),
        NumberKey<&SimConfig::nTransferKBps>("transfer-kbps"),
        NumberKey<&SimConfig::nAutoPowerOffMs>("auto-power-off-ms"),
        {"owner", [](const SimConfig& c) { return c.strOwner; },
         [](SimConfig& c, const std::string& v) {
             // The length is in bytes, as kMaxOwnerLength is. An empty name passes and clears the
             // owner.
             if (v.size() > kMaxOwnerLength) return false;
             // Read as unsigned so that bytes from 0x80 up, as in UTF-8 letters, pass; as signed
             // chars they would be negative and fall below 0x20.
             for (unsigned char ch : v)
                 if (ch < 0x20 || ch == 0x7F) return false;
             c.strOwner = v;
             return true;
         },
         [] {
             return "a name of up to " + std::to_string(kMaxOwnerLength) + " printable characters";
         }},
    };
    return keys;
}

// Key names must match exactly, unlike model, port and flag values, whose letter case is ignored.
// An unknown name gives nullptr.
const ConfigKey* FindKey(const std::string& name) {
    for (const ConfigKey& key : Keys())
        if (name == key.pszName) return &key;
    return nullptr;
}

std::string KeyNames() {
    std::string names;
    for (const ConfigKey& key : Keys())
        names += (names.empty() ? "" : ", ") + std::string(key.pszName);
    return names;
}

// An empty value, such as an owner that is not set, gives "owner:" without a trailing space.
std::string Line(const std::string& key, const std::string& value) {
    return value.empty() ? key + ":" : key + ": " + value;
}

// "shutter-lag-ms" as the JSON key "shutter_lag_ms".
std::string JsonKeyOf(std::string name) {
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// Starts from the same text the plain listing prints; the key's kind then picks the JSON form, so
// that flags and numbers go in without quotes and the rest through JsonString.
std::string JsonValueOf(const ConfigKey& key, const SimConfig& config) {
    const std::string text = key.get(config);
    switch (key.kind) {
        case ValueKind::kFlag:
            return JsonBool(text == "true");
        case ValueKind::kNumber:
            return text;  // the digits of an unsigned number
        case ValueKind::kText:
            break;
    }
    return JsonString(text);
}

// Both parts are loaded before anything is printed, so a failed read writes nothing to the output
// stream, only the error.
int Show(bool json, CCliStreams& streams) {
    long configFailure = platform::ERROR_SUCCESS;
    long faultsFailure = platform::ERROR_SUCCESS;
    const SimConfig config = simcam::LoadConfig(&configFailure);
    const std::string faults = DescribeCliSimFaults(LoadCliSimFaults(&faultsFailure));
    if (configFailure != platform::ERROR_SUCCESS || faultsFailure != platform::ERROR_SUCCESS) {
        streams.err << kCliProgram << ": the stored configuration could not be read\n";
        return cliExit::kShotFailed;
    }
    if (!json) {
        for (const ConfigKey& key : Keys())
            streams.out << Line(key.pszName, key.get(config)) << "\n";
        streams.out << Line("faults", faults) << "\n";
        return cliExit::kSuccess;
    }
    // Keys in snake_case; flags and numbers as JSON's own.
    JsonMembers members;
    for (const ConfigKey& key : Keys())
        members.emplace_back(JsonKeyOf(key.pszName), JsonValueOf(key, config));
    std::vector<std::string> names;
    // Splits the description back into names at each ", ". For "a, b" the first pass takes "a" and
    // moves `start` to 3; the second takes "b" and moves it to 6, past the end, which stops the
    // loop. "none" gives an empty array.
    for (size_t start = 0; faults != "none" && start < faults.size();) {
        size_t end = faults.find(", ", start);
        if (end == std::string::npos) end = faults.size();
        names.push_back(faults.substr(start, end - start));
        start = end + 2;
    }
    members.emplace_back("faults", JsonStrings(names));
    streams.out << JsonObject(members) << "\n";
    return cliExit::kSuccess;
}

// The user hive's write lock, taken before the stored values are read, so
// that what is read and what is written back are one transaction: nothing
// another program wrote in between is lost, and values that could not be
// read are never written back as defaults. Empty with the reason said when
// the hive could not be had.
std::unique_ptr<platform::CRegTransaction> LockUserHive(const char* what, CCliStreams& streams) {
    // Constructing the transaction already begins it, so BeginResult has to be asked before the
    // object is handed to a caller.
    auto transaction = std::make_unique<platform::CRegTransaction>(platform::HKEY_CURRENT_USER);
    if (transaction->BeginResult() == platform::ERROR_SUCCESS) return transaction;
    streams.err << kCliProgram << ": the " << what
                << " could not be stored in the user hive; nothing was changed\n";
    return nullptr;
}

// Commits what the transaction holds; false, with the reason said, when it is
// not on disk.
bool Kept(platform::CRegTransaction& transaction, const char* what, CCliStreams& streams) {
    // The flush is tried only after a successful commit, and both must succeed before a caller may
    // report the new values as stored.
    if (transaction.Commit() == platform::ERROR_SUCCESS &&
        platform::RegFlushKey(platform::HKEY_CURRENT_USER) == platform::ERROR_SUCCESS)
        return true;
    streams.err << kCliProgram << ": the " << what << " could not be stored in the user hive\n";
    return false;
}

// Ends the transaction and returns the exit code, so that Set and Fault can return its result
// directly.
int Unread(platform::CRegTransaction& transaction, const char* what, CCliStreams& streams) {
    transaction.Rollback();
    streams.err << kCliProgram << ": the stored " << what
                << " could not be read; nothing was changed\n";
    return cliExit::kShotFailed;
}

// Applies the pairs to `config`; false with the usage error said.
bool ApplyPairs(const std::vector<std::string>& pairs, SimConfig& config, CCliStreams& streams) {
    // Steps by two and reads i + 1, so the caller must pass an even number of texts; Set checks
    // that first. Pairs before a bad one are already applied when this returns false, so `config`
    // must then be thrown away. A key given twice keeps its last value.
    for (size_t i = 0; i < pairs.size(); i += 2) {
        const ConfigKey* key = FindKey(pairs[i]);
        if (!key) {
            streams.err << kCliProgram << ": unknown camera key '" << pairs[i]
                        << "'; accepted: " << KeyNames() << "\n";
            return false;
        }
        if (!key->set(config, pairs[i + 1])) {
            streams.err << kCliProgram << ": unknown " << key->pszName << " value '" << pairs[i + 1]
                        << "'; accepted: " << key->accepted() << "\n";
            return false;
        }
    }
    return true;
}

// Goes through the pairs twice: on a scratch configuration to find usage errors, then under the
// lock on the stored one, so that keys not named keep their stored values.
int Set(const std::vector<std::string>& pairs, CCliStreams& streams) {
    if (pairs.empty() || pairs.size() % 2 != 0) {
        streams.err << kCliProgram << ": camera set takes KEY VALUE pairs; keys: " << KeyNames()
                    << "\n";
        return cliExit::kUsage;
    }
    // Checked before the hive is touched: a typing error never waits for it.
    SimConfig scratch;
    if (!ApplyPairs(pairs, scratch, streams)) return cliExit::kUsage;
    constexpr const char* kWhat = "configuration";
    const auto transaction = LockUserHive(kWhat, streams);
    if (!transaction) return cliExit::kShotFailed;
    long failure = platform::ERROR_SUCCESS;
    SimConfig config = simcam::LoadConfig(&failure);
    if (failure != platform::ERROR_SUCCESS) return Unread(*transaction, kWhat, streams);
    // The result needs no check: the setters judge a value by its text alone, and the same pairs
    // have just passed on the scratch configuration.
    ApplyPairs(pairs, config, streams);
    // All or nothing: one bad pair above leaves the stored configuration alone.
    if (!simcam::SaveConfig(config)) {
        transaction->Rollback();
        streams.err << kCliProgram << ": the configuration could not be stored in the user hive\n";
        return cliExit::kShotFailed;
    }
    if (!Kept(*transaction, kWhat, streams)) return cliExit::kShotFailed;
    // Printed only after Kept has confirmed the write. The values come from `config`, so a flag
    // typed as "ON" is echoed as "true". FindKey cannot return null here, since ApplyPairs has
    // found each key.
    for (size_t i = 0; i < pairs.size(); i += 2)
        streams.out << Line(pairs[i], FindKey(pairs[i])->get(config)) << "\n";
    return cliExit::kSuccess;
}

std::string FaultNames() {
    std::string names;
    for (const CCliFaultName& fault : CliFaultNames())
        names += (names.empty() ? "" : ", ") + std::string(fault.pszName);
    return names;
}

// Follows the steps of Set: check on a scratch object, lock, load, change, save, commit. An
// unknown name is a usage error, found before the lock is asked for.
int Fault(const std::string& name, CCliStreams& streams) {
    CCliSimFaults scratch;
    if (!SetCliSimFault(name, scratch)) {
        streams.err << kCliProgram << ": unknown fault '" << name << "'; accepted: " << FaultNames()
                    << "\n";
        return cliExit::kUsage;
    }
    constexpr const char* kWhat = "faults";
    const auto transaction = LockUserHive(kWhat, streams);
    if (!transaction) return cliExit::kShotFailed;
    long failure = platform::ERROR_SUCCESS;
    CCliSimFaults faults = LoadCliSimFaults(&failure);
    if (failure != platform::ERROR_SUCCESS) return Unread(*transaction, kWhat, streams);
    // Applied to the faults just loaded, so it builds on what was stored instead of starting from
    // an empty set.
    SetCliSimFault(name, faults);
    if (!SaveCliSimFaults(faults)) {
        transaction->Rollback();
        streams.err << kCliProgram << ": the fault could not be stored in the user hive\n";
        return cliExit::kShotFailed;
    }
    if (!Kept(*transaction, kWhat, streams)) return cliExit::kShotFailed;
    streams.out << Line("faults", DescribeCliSimFaults(faults)) << "\n";
    return cliExit::kSuccess;
}

std::string FaultHelp() {
    std::string help =
        "Faults for the captures and time-lapses of later shotlinker-cli runs (kept in the user\n"
        "hive; the ShotLinker window has its own in the simulated camera's settings window).\n"
        "Several can be in force at once; corrupt-exif and corrupt-makernote replace each other.\n";
    for (const CCliFaultName& fault : CliFaultNames())
        help += "  " + std::string(fault.pszName) +
                std::string(20 - std::string(fault.pszName).size(), ' ') + fault.pszDescription +
                "\n";
    return help;
}

struct CameraArgs {
    // A flat list as typed: keys at even positions, each followed by its value.
    std::vector<std::string> pairs;
    std::string fault;
    // Stays false unless show is given with --json, since the option belongs to that subcommand.
    bool bJson = false;
};

}  // namespace

CliRun DefineCameraCommand(CLI::App& command) {
    // The options fill these fields during parsing and the returned function reads them later. Its
    // copy of the pointer keeps them alive once this function has returned, so it must be kept
    // until parsing is done.
    auto args = std::make_shared<CameraArgs>();
    // No subcommand at all is allowed, because the run then falls back to show.
    command.require_subcommand(0, 1);
    CLI::App* show = command.add_subcommand(
        "show", "Print every key of the simulated camera's configuration, and the faults");
    show->add_flag("--json", args->bJson,
                   "Print a JSON object: every key with its value, and the faults");
    CLI::App* set = command.add_subcommand(
        "set", "Set keys of the simulated camera's configuration: KEY VALUE [KEY VALUE ...]");
    set->add_option("KEY VALUE", args->pairs, "Keys: " + KeyNames())->required();
    CLI::App* fault = command.add_subcommand("fault", "Put a fault in force for later captures");
    fault->add_option("NAME", args->fault, "Fault: " + FaultNames())->required();
    fault->footer(FaultHelp());
    // The models' names are asked for only when the help is shown: the
    // list is built from the simulated camera's models, which every other
    // command would otherwise build at start. The help ends with the footer
    // string, after a line break of CLI11's own.
    command.footer([] {
        return "Without a subcommand: show. Keys of set: model (" + ModelNames() +
               "), port (usb, serial),\nattached, remote-release (true, false), "
               "shutter-lag-ms, processing-ms, transfer-kbps (0: instant),\n"
               "auto-power-off-ms (0: never), owner. A camera that is not attached "
               "makes capture exit with 3.\n";
    });
    command.footer(FaultHelp() + "\n" + cliExit::kCameraHelpFooter);
    return [args, show, set, fault](CCliStreams& streams) {
        (void)show;
        // parsed() has an answer only after the command line has been read, so it is asked when
        // the command runs, not when it is defined. Whatever is neither set nor fault ends in
        // Show.
        if (set->parsed()) return Set(args->pairs, streams);
        if (fault->parsed()) return Fault(args->fault, streams);
        return Show(args->bJson, streams);
    };
}
