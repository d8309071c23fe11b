/*
 * Turns the TOML text of a station file into a CStationFile and stops at the first thing it cannot
 * accept. The parsed tables are walked by tables of rows, each pairing a key with the function
 * that checks its value and stores it. A CFileReader passes through all of these functions and
 * carries the path, the result being filled and the error message. Keys that depend on one another
 * across tables are compared only after the whole walk, because the walk does not follow the order
 * of the file. Relative folders are resolved during the walk, against the path of the station
 * file.
 */
#include "station/ReadStationFile.h"

#include <sys/stat.h>
#include <toml++/toml.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "controller/ShootingSettingTexts.h"
#include "station/ParseByteSize.h"
#include "station/ParseListenAddress.h"
#include "station/ParseWindowBound.h"

namespace {

// 1048576 bytes; a file of exactly this size is still read, since the test refuses only larger
// ones.
constexpr off_t kMaxFileBytes = 1 << 20;

// Where a message points: the file, the line of the value, the key.
class CFileReader {
public:
    // Keeps a reference to the result, so the CStationFile must outlive the reader; the path is
    // copied.
    CFileReader(const std::string& path, CStationFile& file) : m_strPath(path), m_file(file) {}

    CStationFile& File() { return m_file; }
    const std::string& Path() const { return m_strPath; }

    // Returns false like FailAtLine, so a reader function can record the message and give up in
    // one return statement.
    bool Fail(const toml::node& node, const std::string& key, const std::string& message) {
        return FailAtLine(int(node.source().begin.line), key, message);
    }
    // For complaints with no node to point at, such as a missing key. A later call would replace
    // the message, so callers must stop at the first false.
    bool FailAtLine(int line, const std::string& key, const std::string& message) {
        m_strError = m_strPath + ":" + std::to_string(line) + ": " + key + ": " + message;
        return false;
    }
    const std::string& Error() const { return m_strError; }

    bool String(const toml::node& node, const std::string& key, std::string* value) {
        if (!node.is_string()) return Fail(node, key, "must be a text in quotes");
        *value = node.as_string()->get();
        return true;
    }
    bool Bool(const toml::node& node, const std::string& key, bool* value) {
        if (!node.is_boolean()) return Fail(node, key, "must be true or false");
        *value = node.as_boolean()->get();
        return true;
    }
    // `what` is the unit named in the message. The limits are tested on TOML's 64-bit value before
    // it is narrowed to int, so 4294967297 is refused rather than wrapping round to 1. A value
    // written as 5.0 is no integer and is refused too.
    bool Integer(const toml::node& node, const std::string& key, int lowest, int highest,
                 const char* what, int* value) {
        if (!node.is_integer() || node.as_integer()->get() < lowest ||
            node.as_integer()->get() > highest)
            return Fail(node, key,
                        std::string("must be a whole number of ") + what + ", " +
                            std::to_string(lowest) + " to " + std::to_string(highest));
        *value = int(node.as_integer()->get());
        return true;
    }
    bool Number(const toml::node& node, const std::string& key, double lowest, double highest,
                double* value) {
        // Whole numbers count as well, so latitude = 60 is as good as 60.0.
        const std::optional<double> number = node.value<double>();
        // Written as a negated "within range" because TOML allows nan: every comparison with it is
        // false, so it ends up refused.
        if (!(node.is_number() && number && *number >= lowest && *number <= highest)) {
            std::ostringstream range;
            range << "must be a number from " << lowest << " to " << highest;
            return Fail(node, key, range.str());
        }
        *value = *number;
        return true;
    }
    // An argv: a list of texts, the program first.
    bool Argv(const toml::node& node, const std::string& key, std::vector<std::string>* argv) {
        // An empty list is accepted and leaves argv empty. Only the first text, the program, must
        // not be empty; later arguments may be.
        const toml::array* array = node.as_array();
        if (!array)
            return Fail(node, key, "must be a list of texts: the program, then its arguments");
        argv->clear();
        for (const toml::node& item : *array) {
            if (!item.is_string())
                return Fail(item, key, "must be a list of texts: the program, then its arguments");
            argv->push_back(item.as_string()->get());
        }
        if (!argv->empty() && argv->front().empty())
            return Fail(node, key, "the program's name is empty");
        return true;
    }
    // Null means the error is already recorded, so the caller only has to return false.
    const toml::table* Table(const toml::node& node, const std::string& key) {
        const toml::table* table = node.as_table();
        if (!table) Fail(node, key, "must be a table ([" + key + "])");
        return table;
    }

private:
    std::string m_strPath;
    CStationFile& m_file;
    std::string m_strError;
};

// The keys of one table, each read by its own function; a key of no row is
// refused, so a misspelt key is said rather than ignored.
using KeyReader = bool (*)(CFileReader&, const toml::node&, const std::string& key);
struct CKeyRow {
    const char* pszKey;
    KeyReader read;
};

// Walks the keys that are present, not the rows: a key left out is no error here and its field
// keeps the default of CStationFile. Keys that must be there are checked by the callers or by
// CheckWhole. `prefix` ends in its dot, as in "camera.", and is empty at the top level.
template <size_t N>
bool ReadKeys(CFileReader& reader, const toml::table& table, const std::string& prefix,
              const CKeyRow (&rows)[N]) {
    for (auto&& [name, node] : table) {
        const std::string key = prefix + std::string(name.str());
        const CKeyRow* row = nullptr;
        for (const CKeyRow& candidate : rows)
            if (name.str() == candidate.pszKey) row = &candidate;
        // Fails at the unknown key's own value, so the message gives its line.
        if (!row) return reader.Fail(node, key, "unknown key");
        if (!row->read(reader, node, key)) return false;
    }
    return true;
}

// --- [camera]

bool ReadBackend(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string value;
    if (!r.String(node, key, &value)) return false;
    if (value != "auto" && value != "simulated" && value != "gphoto2")
        return r.Fail(node, key,
                      "'" + value + "' is no backend; accepted: auto, simulated, gphoto2");
    r.File().strBackend = value;
    return true;
}

bool ReadPort(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string value;
    if (!r.String(node, key, &value)) return false;
    unsigned bus = 0, device = 0;
    char end = 0;
    // The trailing %c catches anything after the device number. "usb:001,005" converts two items
    // and passes, "usb:1,5x" converts three and "usb:1" one, and both are refused. An empty text
    // skips the test and is stored as it is.
    if (!value.empty() && std::sscanf(value.c_str(), "usb:%u,%u%c", &bus, &device, &end) != 2)
        return r.Fail(node, key,
                      "'" + value +
                          "' is no port: write usb:BUS,DEVICE (usb:001,005), "
                          "or \"\" for the first supported camera found");
    r.File().strPort = value;
    return true;
}

bool ReadResetAfter(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Integer(node, key, 1, 100, "tries", &r.File().nResetAfter);
}

const CKeyRow kCameraKeys[] = {
    {"backend", ReadBackend},
    {"port", ReadPort},
    {"reset_after", ReadResetAfter},
};

// --- [location]

bool ReadLatitude(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Number(node, key, -90, 90, &r.File().dLatitude);
}

bool ReadLongitude(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Number(node, key, -180, 180, &r.File().dLongitude);
}

const CKeyRow kLocationKeys[] = {
    {"latitude", ReadLatitude},
    {"longitude", ReadLongitude},
};

// --- [[window]]

CStationWindow& LastWindow(CFileReader& r) {
    // The window being read. Valid only after ReadWindows has appended one, and the reference only
    // until the next is appended, since growing the list may move its elements.
    return r.File().windows.back();
}

bool ReadBound(CFileReader& r, const toml::node& node, const std::string& key,
               CWindowBound* bound) {
    std::string text, error;
    if (!r.String(node, key, &text)) return false;
    // ParseWindowBound knows nothing of the file, so its message gets the path, line and key here.
    if (!ParseWindowBound(text, bound, &error)) return r.Fail(node, key, error);
    return true;
}

bool ReadFrom(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadBound(r, node, key, &LastWindow(r).from);
}

bool ReadTo(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadBound(r, node, key, &LastWindow(r).to);
}

bool ReadInterval(CFileReader& r, const toml::node& node, const std::string& key) {
    // The upper limit is one day: 24 * 3600 = 86400 seconds.
    return r.Integer(node, key, 1, 86400, "seconds", &LastWindow(r).nInterval);
}

bool ReadProfileName(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.String(node, key, &LastWindow(r).strProfile);
}

bool ReadPolar(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string value;
    if (!r.String(node, key, &value)) return false;
    if (value != "sun" && value != "skip")
        return r.Fail(node, key, "'" + value + "' is not accepted; accepted: sun, skip");
    LastWindow(r).bSkipWithoutSun = value == "skip";
    return true;
}

const CKeyRow kWindowKeys[] = {
    {"from", ReadFrom},           {"to", ReadTo},       {"interval", ReadInterval},
    {"profile", ReadProfileName}, {"polar", ReadPolar},
};

// Appends an empty window for each table and lets the rows fill it. The functions in kWindowKeys
// are given no window and reach theirs through LastWindow, so the append must come before
// ReadKeys.
bool ReadWindows(CFileReader& r, const toml::node& node, const std::string& key) {
    const toml::array* windows = node.as_array();
    if (!windows || !windows->is_array_of_tables())
        return r.Fail(node, key, "must be tables written [[window]]");
    int index = 0;
    for (const toml::node& item : *windows) {
        // Counted from 1 for the reader of the message: the first window is "window[1]".
        // CheckWhole counts the same way.
        const std::string name = key + "[" + std::to_string(++index) + "]";
        // as_table cannot give null here, since the check above let only an array of tables
        // through.
        const toml::table& table = *item.as_table();
        r.File().windows.emplace_back();
        // Kept because CheckWhole works on the finished windows, which no longer have a node to
        // take a line from.
        LastWindow(r).nLine = int(item.source().begin.line);
        if (!ReadKeys(r, table, name + ".", kWindowKeys)) return false;
        // Only from and to are required; interval, profile and polar fall back to the defaults of
        // CStationWindow. A missing key has no line of its own, so the message points at the
        // window.
        for (const char* required : {"from", "to"})
            if (!table.contains(required))
                return r.Fail(item, name, std::string("has no '") + required + "'");
    }
    return true;
}

// --- [profile.NAME]

// 2.8 as "2.8", 4.0 as "4.0": the lists write apertures with one decimal.
std::string NumberText(double value) {
    char text[32];
    // %g drops a zero fraction, so 4.0 prints as "4" and gets its ".0" back below, while 2.8 is
    // left alone. A text with an exponent, such as "1e+06", is left alone as well.
    std::snprintf(text, sizeof text, "%g", value);
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// Profile names are free, so this walks the table itself instead of using rows. Each setting is
// turned into text and parsed by ParseShootingSetting, whether it was written in quotes or bare,
// so both forms meet the same checks.
bool ReadProfiles(CFileReader& r, const toml::node& node, const std::string& key) {
    const toml::table* profiles = r.Table(node, key);
    if (!profiles) return false;
    for (auto&& [name, value] : *profiles) {
        const std::string profileKey = key + "." + std::string(name.str());
        const toml::table* table = r.Table(value, profileKey);
        if (!table) return false;
        // Built aside and stored only once every setting and the mode check have passed.
        CStationProfile profile;
        for (auto&& [setting, settingNode] : *table) {
            const std::string settingName(setting.str());
            const std::string settingKey = profileKey + "." + settingName;
            // Tested before the value is looked at, so that a misspelt name is answered with the
            // list of accepted names rather than with a complaint about its value.
            if (!IsShootingSettingName(settingName)) {
                std::string names;
                for (const std::string& known : ShootingSettingNames())
                    names += (names.empty() ? "" : ", ") + known;
                return r.Fail(settingNode, settingKey, "unknown setting; accepted: " + names);
            }
            // Numbers may be written bare: iso = 100, zoom = 40, av = 4.0.
            std::string text;
            if (settingNode.is_string())
                text = settingNode.as_string()->get();
            else if (settingNode.is_integer())
                text = std::to_string(settingNode.as_integer()->get());
            else if (settingNode.is_floating_point())
                text = NumberText(settingNode.as_floating_point()->get());
            else if (settingNode.is_boolean())
                text = settingNode.as_boolean()->get() ? "on" : "off";
            else
                return r.Fail(settingNode, settingKey, "must be a text in quotes");
            std::string error;
            // Each call adds its setting to the same overrides, which the mode check below needs
            // complete. The text is kept beside them in profile.settings.
            if (!ParseShootingSetting(settingName, text, profile.overrides, error))
                return r.Fail(settingNode, settingKey, error);
            profile.settings.emplace_back(settingName, text);
        }
        // Two ways to fail: ResolveModeUse refuses the combination, or it leaves a note while tv
        // or av is set to something other than 0. A note without tv or av is let pass, and an
        // absent tv or av counts as 0. The message is the function's own error if it gave one,
        // otherwise the advice to add a mode.
        std::string error, note;
        // A Tv or Av needs its mode; the profile must say it, since the
        // stored mode can change under a running station.
        if (!ResolveModeUse(-1, "", profile.overrides, error, note) ||
            ((profile.overrides.nTv.value_or(0) != 0 || profile.overrides.nAv.value_or(0) != 0) &&
             !note.empty()))
            return r.Fail(value, profileKey,
                          error.empty()
                              ? "tv or av needs the mode that uses it: add mode = \"Tv\", "
                                "\"Av\" or \"Manual\""
                              : error);
        r.File().profiles[std::string(name.str())] = std::move(profile);
    }
    return true;
}

// --- [storage], [publish], [hooks]

bool ReadKeepFree(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string text;
    if (!r.String(node, key, &text)) return false;
    // ParseByteSize writes straight into the result and gives no message of its own, so the
    // wording is made here.
    if (!ParseByteSize(text, &r.File().nKeepFreeBytes))
        return r.Fail(node, key, "'" + text + "' is no size: write it in KB, MB or GB (\"2GB\")");
    return true;
}

bool ReadRemoveOldest(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Bool(node, key, &r.File().bRemoveOldest);
}

const CKeyRow kStorageKeys[] = {
    {"keep_free", ReadKeepFree},
    {"remove_oldest", ReadRemoveOldest},
};

bool ReadLatest(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string text;
    if (!r.String(node, key, &text)) return false;
    // An empty text must not be expanded: with the station file at /srv/cam/station.toml it would
    // become the folder "/srv/cam/" instead of staying empty.
    r.File().strLatest = text.empty() ? "" : ExpandStationPath(text, r.Path());
    return true;
}

const CKeyRow kPublishKeys[] = {{"latest", ReadLatest}};

bool ReadSavedHook(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Argv(node, key, &r.File().savedHook);
}

bool ReadErrorHook(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Argv(node, key, &r.File().errorHook);
}

bool ReadHookTimeout(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Integer(node, key, 1, 3600, "seconds", &r.File().nHookTimeout);
}

const CKeyRow kHookKeys[] = {
    {"saved", ReadSavedHook},
    {"error", ReadErrorHook},
    {"timeout", ReadHookTimeout},
};

// --- [web]

bool ReadWebListen(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string text;
    if (!r.String(node, key, &text)) return false;
    // Leaves the host and port at their defaults, as if the key were not there.
    if (text.empty()) return true;
    CListenAddress address;
    std::string error;
    if (!ParseListenAddress(text, &address, &error)) return r.Fail(node, key, error);
    // Opening port 0 makes the system pick some free port, which nobody could know from the file.
    // Host and port are stored only after both checks.
    if (address.nPort == 0) return r.Fail(node, key, "\"" + text + "\": port 0 is no port to open");
    r.File().strWebHost = address.strHost;
    r.File().nWebPort = address.nPort;
    return true;
}

const CKeyRow kWebKeys[] = {{"listen", ReadWebListen}};

// --- [movie]

bool ReadMovieWhen(CFileReader& r, const toml::node& node, const std::string& key) {
    // Takes either the fixed phrase or a clock time. For the phrase nAtMinutes is left alone, so
    // it has a meaning only when bAtClock is set.
    std::string text;
    if (!r.String(node, key, &text)) return false;
    CStationMovie& movie = r.File().movie;
    movie.bAtClock = text != "after last window";
    if (!movie.bAtClock) return true;
    int hour = -1, minute = -1, used = 0;
    // %n stores how many characters were used and does not count as a conversion, so the result is
    // 2 for a full match. Comparing it with the length refuses trailing text: "21:300" uses 5 of
    // its 6 characters. "24:00" fails on the hour.
    if (std::sscanf(text.c_str(), "%2d:%2d%n", &hour, &minute, &used) != 2 ||
        size_t(used) != text.size() || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return r.Fail(node, key,
                      "'" + text + "' is neither \"after last window\" nor a time (\"21:30\")");
    // Minutes after midnight: "21:30" gives 21 * 60 + 30 = 1290.
    movie.nAtMinutes = hour * 60 + minute;
    return true;
}

bool ReadMovieFps(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Integer(node, key, 1, 240, "frames a second", &r.File().movie.nFps);
}

bool ReadMovieDeflicker(CFileReader& r, const toml::node& node, const std::string& key) {
    return r.Bool(node, key, &r.File().movie.bDeflicker);
}

const CKeyRow kMovieKeys[] = {
    {"when", ReadMovieWhen},
    {"fps", ReadMovieFps},
    {"deflicker", ReadMovieDeflicker},
};

// --- the top level

template <size_t N>
bool ReadTableOf(CFileReader& r, const toml::node& node, const std::string& key,
                 const CKeyRow (&rows)[N]) {
    // A value that is no table has its error recorded by Table, and ReadKeys is then not run.
    const toml::table* table = r.Table(node, key);
    return table && ReadKeys(r, *table, key + ".", rows);
}

bool ReadFolder(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string text;
    if (!r.String(node, key, &text)) return false;
    // Unlike state_folder and publish.latest, this one may not be empty. CheckWhole only looks
    // whether the key is there and relies on this test for its content.
    if (text.empty()) return r.Fail(node, key, "must name the pictures' folder");
    r.File().strFolder = ExpandStationPath(text, r.Path());
    return true;
}

bool ReadStateFolder(CFileReader& r, const toml::node& node, const std::string& key) {
    std::string text;
    if (!r.String(node, key, &text)) return false;
    // Empty stays empty, for the same reason as in ReadLatest.
    r.File().strStateFolder = text.empty() ? "" : ExpandStationPath(text, r.Path());
    return true;
}

bool ReadCamera(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadTableOf(r, node, key, kCameraKeys);
}

// Does not go through ReadTableOf because it needs the table again afterwards, to see that both
// keys are there.
bool ReadLocation(CFileReader& r, const toml::node& node, const std::string& key) {
    const toml::table* table = r.Table(node, key);
    if (!table || !ReadKeys(r, *table, key + ".", kLocationKeys)) return false;
    for (const char* required : {"latitude", "longitude"})
        if (!table->contains(required))
            return r.Fail(node, key, std::string("has no '") + required + "'");
    // 0 is a valid latitude and longitude, so the numbers cannot show whether a location was
    // given. CheckWhole relies on this flag, which is set only when both were read.
    r.File().bHasLocation = true;
    return true;
}

bool ReadStorage(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadTableOf(r, node, key, kStorageKeys);
}

bool ReadPublish(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadTableOf(r, node, key, kPublishKeys);
}

bool ReadHooks(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadTableOf(r, node, key, kHookKeys);
}

bool ReadWeb(CFileReader& r, const toml::node& node, const std::string& key) {
    return ReadTableOf(r, node, key, kWebKeys);
}

bool ReadMovie(CFileReader& r, const toml::node& node, const std::string& key) {
    // The table's presence is what turns the movie on: an empty [movie] is enough, and its keys
    // then keep their defaults.
    r.File().movie.bEnabled = true;
    return ReadTableOf(r, node, key, kMovieKeys);
}

// A new table of the file is one row here and one function above.
const CKeyRow kTopKeys[] = {
    {"folder", ReadFolder},   {"state_folder", ReadStateFolder},
    {"camera", ReadCamera},   {"location", ReadLocation},
    {"window", ReadWindows},  {"profile", ReadProfiles},
    {"storage", ReadStorage}, {"publish", ReadPublish},
    {"hooks", ReadHooks},     {"web", ReadWeb},
    {"movie", ReadMovie},
};

// What no single key shows: a folder, at least one window, profiles that
// exist, a location for windows that follow the sun.
bool CheckWhole(CFileReader& r, const toml::table& top) {
    // Must run after ReadKeys has been through the whole file: a window may name a profile, or
    // need a location, that the walk reaches later.
    CStationFile& file = r.File();
    if (!top.contains("folder"))
        return r.FailAtLine(1, "folder", "is missing: where the pictures go");
    if (file.windows.empty())
        return r.FailAtLine(1, "window", "is missing: at least one [[window]] with from and to");
    int index = 0;
    for (const CStationWindow& window : file.windows) {
        const std::string name = "window[" + std::to_string(++index) + "]";
        // A window without a profile, or with an empty one, has nothing to look up and passes.
        if (!window.strProfile.empty() && !file.profiles.count(window.strProfile))
            return r.FailAtLine(window.nLine, name + ".profile",
                                "no [profile." + window.strProfile + "] in the file");
        // One bound that follows the sun is enough to need the location, as in a window from
        // sunrise to "18:00".
        if ((IsSunBound(window.from) || IsSunBound(window.to)) && !file.bHasLocation)
            return r.FailAtLine(window.nLine, name,
                                "follows the sun, so the file needs [location] with latitude "
                                "and longitude");
    }
    return true;
}

}  // namespace

// With HOME=/home/user, "~/pics" gives "/home/user/pics". With base "/srv/cam/station.toml",
// "pics" gives "/srv/cam/pics". `base` is a file, not a folder: everything after its last slash is
// dropped.
std::string ExpandStationPath(const std::string& path, const std::string& base) {
    // Only a lone "~" or a leading "~/" stands for the home folder; "~other/pics" is treated as a
    // relative path.
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        return std::string(home ? home : "") + path.substr(1);
    }
    if (!path.empty() && path[0] == '/') return path;
    const size_t slash = base.rfind('/');
    // A base without a slash names no folder, so the path stays relative to the process's working
    // folder.
    return slash == std::string::npos ? path : base.substr(0, slash + 1) + path;
}

bool ReadStationText(const std::string& text, const std::string& path, CStationFile* file,
                     std::string* error) {
    *file = CStationFile{};
    // Set after the reset above, which clears whatever the caller's object held, so that keys
    // missing from the text get defaults and not old values. After a failure the object may be
    // partly filled and should not be used.
    file->strPath = path;
    toml::table top;
    try {
        // Broken syntax is reported by an exception, which is turned into the same path and line
        // form as the other messages.
        top = toml::parse(text, path);
    } catch (const toml::parse_error& parseError) {
        *error = path + ":" + std::to_string(parseError.source().begin.line) +
                 ": not a TOML file: " + std::string(parseError.description());
        return false;
    }
    CFileReader reader(path, *file);
    // CheckWhole runs only when every key was read. Either way the reader holds the one message to
    // pass on.
    if (!ReadKeys(reader, top, "", kTopKeys) || !CheckWhole(reader, top)) {
        *error = reader.Error();
        return false;
    }
    return true;
}

// Checks the file itself and leaves the content to ReadStationText. A failure in these checks
// leaves *file untouched.
bool ReadStationFile(const std::string& path, CStationFile* file, std::string* error) {
    // Only a regular file of a station file's size: a folder, a FIFO or a
    // device named by mistake is refused at once.
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0) {
        *error = path + ": cannot be read";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = path + ": cannot be read: not a regular file";
        return false;
    }
    if (info.st_size > kMaxFileBytes) {
        *error = path + ": too large for a station file";
        return false;
    }
    // Named in full in the record, the status and the hooks' environment.
    char* full = ::realpath(path.c_str(), nullptr);
    // realpath also resolves symbolic links, so relative folders are anchored where the file
    // really lies: if /etc/station.toml links to /srv/cam/station.toml, "pics" becomes
    // /srv/cam/pics. When it fails, the path is used as given.
    const std::string absolute = full ? full : path;
    // realpath allocated the buffer because it was given none, so it is freed here once copied;
    // free does nothing with null.
    std::free(full);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened merely gives an empty text above, so it must be told apart
    // here from a file that is really empty.
    if (!in.is_open() || in.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    return ReadStationText(text, absolute, file, error);
}
