// The station file: every key of the contract read, and every way a file
// can be wrong answered with the line and the key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "station/ParseByteSize.h"
#include "station/ParseWindowBound.h"
#include "station/ReadStationFile.h"
#include "support/CTempFolder.h"

namespace {

// Feeds station files to the reader as text and on disk, and checks the settings or the error
// message that come back. This text sets every key the first test looks at, and that test depends
// on its layout as well as its values: a line added above the first [[window]] changes the
// expected nLine. The later tests use small texts of their own, each with one thing to show, and
// the last one calls the parsers for window bounds and byte sizes directly. Being a raw string, it
// keeps the backslash in the tv value, so TOML reads it as an escaped quote.
const char* const kFullFile = R"(folder = "~/Station"
[camera]
backend = "simulated"
port = "usb:001,005"
reset_after = 4
[location]
latitude = 52.52
longitude = 13.405
[[window]]
from = "sunrise-30min"
to = "sunset+30min"
interval = 60
profile = "day"
[[window]]
from = "22:00"
to = "02:00"
interval = 600
profile = "night"
polar = "skip"
[profile.day]
mode = "Av"
av = "4.0"
[profile.night]
mode = "Manual"
tv = "8\""
av = 2.8
iso = 100
flash = false
[storage]
keep_free = "2GB"
remove_oldest = true
[publish]
latest = "~/Station/latest.jpg"
[hooks]
saved = ["/usr/local/bin/upload", "--quiet"]
error = []
timeout = 20
[web]
listen = "127.0.0.1:8480"
)";

TEST(StationFile, ReadsEveryKeyOfTheContract) {
    // The "~" in folder and latest is expanded from HOME, so it is fixed here; it stays set for
    // whatever runs later in this process.
    setenv("HOME", "/home/ann", 1);
    CStationFile file;
    std::string error;
    ASSERT_TRUE(ReadStationText(kFullFile, "/etc/station.toml", &file, &error)) << error;
    EXPECT_EQ(file.strFolder, "/home/ann/Station");
    EXPECT_EQ(file.strBackend, "simulated");
    EXPECT_EQ(file.strPort, "usb:001,005");
    EXPECT_EQ(file.nResetAfter, 4);
    EXPECT_DOUBLE_EQ(file.dLatitude, 52.52);
    EXPECT_DOUBLE_EQ(file.dLongitude, 13.405);
    ASSERT_EQ(file.windows.size(), 2u);
    EXPECT_EQ(file.windows[0].from.kind, CWindowBound::Kind::kSunrise);
    // For a sun bound nMinutes is a signed offset from the event; for a clock time, as in the
    // second window, it counts from midnight, so 22:00 is 1320.
    EXPECT_EQ(file.windows[0].from.nMinutes, -30);
    EXPECT_EQ(file.windows[0].to.kind, CWindowBound::Kind::kSunset);
    EXPECT_EQ(file.windows[0].to.nMinutes, 30);
    // The line of the [[window]] header, counted from 1, not that of the window's first key.
    EXPECT_EQ(file.windows[0].nLine, 9);
    EXPECT_EQ(file.windows[1].from.nMinutes, 22 * 60);
    EXPECT_EQ(file.windows[1].nInterval, 600);
    EXPECT_TRUE(file.windows[1].bSkipWithoutSun);
    ASSERT_EQ(file.profiles.count("night"), 1u);
    const CShootingOverrides& night = file.profiles.at("night").overrides;
    EXPECT_TRUE(night.nMode && night.nTv && night.nAv && night.nIso);
    // Comparing with an optional that holds false tells "flash = false" apart from a profile that
    // doesn't mention flash.
    EXPECT_EQ(night.bFlash, std::optional<bool>(false));
    // Sizes count in steps of 1024. The LL keeps the product out of int, which 2147483648 would
    // overflow where int has 32 bits.
    EXPECT_EQ(file.nKeepFreeBytes, 2LL * 1024 * 1024 * 1024);
    EXPECT_TRUE(file.bRemoveOldest);
    EXPECT_EQ(file.strLatest, "/home/ann/Station/latest.jpg");
    EXPECT_EQ(file.savedHook, (std::vector<std::string>{"/usr/local/bin/upload", "--quiet"}));
    // An empty list is accepted and leaves no hook, while a list whose first text is empty is
    // refused in the bad files below.
    EXPECT_TRUE(file.errorHook.empty());
    EXPECT_EQ(file.nHookTimeout, 20);
    EXPECT_EQ(file.strWebHost, "127.0.0.1");
    EXPECT_EQ(file.nWebPort, 8480);
}

TEST(StationFile, RelativeFoldersAreBesideTheFile) {
    CStationFile file;
    std::string error;
    ASSERT_TRUE(
        ReadStationText("folder = \"pictures\"\n[[window]]\nfrom = \"08:00\"\nto = "
                        "\"09:00\"\n",
                        "/srv/cam/station.toml", &file, &error))
        << error;
    // A relative folder is resolved against the folder of the path passed with the text, not
    // against the working directory.
    EXPECT_EQ(file.strFolder, "/srv/cam/pictures");
    EXPECT_EQ(file.strLatest, "");
    // The text gives no interval, so this is the default.
    EXPECT_EQ(file.windows[0].nInterval, 60);
    EXPECT_EQ(file.strWebHost, "") << "no web page unless the file asks for one";
}

// Each bad file names its line and key.
TEST(StationFile, BadFilesNameTheLineAndTheKey) {
    const std::string window = "[[window]]\nfrom = \"08:00\"\nto = \"09:00\"\n";
    struct Case {
        std::string text;
        // Compared only as a prefix, so an entry may stop early and leave the rest of the wording
        // open, as the TOML syntax errors do.
        std::string expected;
    } cases[] = {
        {"folder = \"x\"\n" + window + "interval = 0\n",
         "t.toml:5: window[1].interval: must be a whole number of seconds, 1 to 86400"},
        {"folder = \"x\"\n" + window + "interval = \"60\"\n", "t.toml:5: window[1].interval:"},
        {"folder = \"x\"\n[[window]]\nfrom = \"8:00\"\nto = \"09:00\"\n",
         "t.toml:3: window[1].from: '8:00' is no time"},
        {"folder = \"x\"\n[[window]]\nfrom = \"sunrise-13h\"\nto = \"09:00\"\n",
         "t.toml:3: window[1].from: 'sunrise-13h' is no time"},
        {"folder = \"x\"\n[[window]]\nfrom = \"noon\"\nto = \"09:00\"\n",
         "t.toml:3: window[1].from: 'noon' is no time"},
        {"folder = \"x\"\n[[window]]\nfrom = \"08:00\"\n", "t.toml:2: window[1]: has no 'to'"},
        {"folder = \"x\"\n", "t.toml:1: window: is missing"},
        {window, "t.toml:1: folder: is missing"},
        {"folder = \"x\"\nfolders = 1\n" + window, "t.toml:2: folders: unknown key"},
        {"folder = \"x\"\n[camera]\nbackend = \"usb\"\n" + window,
         "t.toml:3: camera.backend: 'usb' is no backend; accepted: auto, simulated, gphoto2"},
        {"folder = \"x\"\n[camera]\nport = \"001:005\"\n" + window,
         "t.toml:3: camera.port: '001:005' is no port"},
        {"folder = \"x\"\n[location]\nlatitude = 91\nlongitude = 0\n" + window,
         "t.toml:3: location.latitude: must be a number from -90 to 90"},
        {"folder = \"x\"\n[location]\nlatitude = 50\n" + window,
         "t.toml:2: location: has no 'longitude'"},
        {"folder = \"x\"\n[[window]]\nfrom = \"sunrise\"\nto = \"sunset\"\n",
         "t.toml:2: window[1]: follows the sun, so the file needs [location]"},
        {"folder = \"x\"\n" + window + "profile = \"day\"\n",
         "t.toml:2: window[1].profile: no [profile.day] in the file"},
        {"folder = \"x\"\n" + window + "[profile.day]\nav = \"f/9\"\n",
         "t.toml:6: profile.day.av: unknown value 'f/9'"},
        {"folder = \"x\"\n" + window + "[profile.day]\nshutter = \"1/125\"\n",
         "t.toml:6: profile.day.shutter: unknown setting; accepted: mode, tv, av"},
        {"folder = \"x\"\n" + window + "[profile.day]\nmode = \"Av\"\ntv = \"1/125\"\n",
         "t.toml:5: profile.day: tv is not used in Av mode"},
        {"folder = \"x\"\n" + window + "[profile.day]\ntv = \"1/125\"\n",
         "t.toml:5: profile.day: tv or av needs the mode that uses it"},
        {"folder = \"x\"\n" + window + "[storage]\nkeep_free = \"2 TB\"\n",
         "t.toml:6: storage.keep_free: '2 TB' is no size"},
        {"folder = \"x\"\n" + window + "[storage]\nremove_oldest = \"yes\"\n",
         "t.toml:6: storage.remove_oldest: must be true or false"},
        {"folder = \"x\"\n" + window + "[hooks]\nsaved = \"/bin/upload $FILE\"\n",
         "t.toml:6: hooks.saved: must be a list of texts"},
        {"folder = \"x\"\n" + window + "[hooks]\nsaved = [\"\"]\n",
         "t.toml:6: hooks.saved: the program's name is empty"},
        {"folder = \"x\"\n" + window + "[hooks]\ntimeout = 0\n",
         "t.toml:6: hooks.timeout: must be a whole number of seconds, 1 to 3600"},
        {"folder = \"x\"\n" + window + "[web]\nlisten = \"8480\"\n",
         "t.toml:6: web.listen: \"8480\": expected HOST:PORT"},
        {"folder = \"x\"\n" + window + "[web]\nlisten = \"127.0.0.1:0\"\n",
         "t.toml:6: web.listen: \"127.0.0.1:0\": port 0 is no port to open"},
        {"folder = \"x\"\n" + window + "[web]\nport = 8480\n", "t.toml:6: web.port: unknown key"},
        {"folder = \"x\"\nwindow = 3\n", "t.toml:2: window: must be tables written [[window]]"},
        {"folder = \"x\"\n[[window]\n", "t.toml:2: not a TOML file:"},
        {"folder = \"x\"\nfolder = \"y\"\n", "t.toml:2: not a TOML file:"},
    };
    for (const Case& c : cases) {
        CStationFile file;
        std::string error;
        // An EXPECT rather than an ASSERT, so one failing case doesn't hide those after it.
        EXPECT_FALSE(ReadStationText(c.text, "t.toml", &file, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << "\ngave: " << error;
    }
}

TEST(StationFile, AFileThatCannotBeReadSaysSo) {
    CTempFolder folder;
    CStationFile file;
    std::string error;
    EXPECT_FALSE(ReadStationFile(folder / "missing.toml", &file, &error));
    EXPECT_EQ(error, folder / "missing.toml" + ": cannot be read");
    // A path that exists but is a folder gets a message of its own, apart from that for a missing
    // file.
    EXPECT_FALSE(ReadStationFile(folder.Path(), &file, &error));
    EXPECT_EQ(error, folder.Path() + ": cannot be read: not a regular file");
    const std::string empty = folder.Write("empty.toml", {});
    EXPECT_FALSE(ReadStationFile(empty, &file, &error));
    EXPECT_EQ(error, empty + ":1: folder: is missing: where the pictures go");
}

TEST(StationFile, WindowBoundsAndSizes) {
    struct Bound {
        const char* text;
        CWindowBound::Kind kind;
        // Minutes from midnight for a clock time, so 07:05 is 7 * 60 + 5 = 425, and a signed
        // offset for the sun's events, so "dusk-120s" is -2.
        int minutes;
    } bounds[] = {
        {"00:00", CWindowBound::Kind::kClock, 0},
        {"24:00", CWindowBound::Kind::kClock, 1440},
        {"07:05", CWindowBound::Kind::kClock, 425},
        {"dawn", CWindowBound::Kind::kDawn, 0},
        {"sunrise-30min", CWindowBound::Kind::kSunrise, -30},
        {"sunset+1h", CWindowBound::Kind::kSunset, 60},
        {"dusk + 1h30min", CWindowBound::Kind::kDusk, 90},
        {"dusk-120s", CWindowBound::Kind::kDusk, -2},
    };
    for (const Bound& b : bounds) {
        CWindowBound bound;
        std::string error;
        // ASSERT, because the checks after it read a bound that only a successful parse fills in.
        ASSERT_TRUE(ParseWindowBound(b.text, &bound, &error)) << b.text;
        EXPECT_EQ(bound.kind, b.kind) << b.text;
        EXPECT_EQ(bound.nMinutes, b.minutes) << b.text;
    }
    // The near misses mark the limits: 24:00 is accepted but 24:01 is not, hours need two digits,
    // and seconds must make whole minutes, so -120s passes above and -90s fails here.
    for (const char* bad : {"24:01", "12:60", "7:00", "sunrise+", "sunrise-90s", "sunrises",
                            "sunset*2", "dusk+13h", ""}) {
        CWindowBound bound;
        std::string error;
        EXPECT_FALSE(ParseWindowBound(bad, &bound, &error)) << bad;
    }
    struct Size {
        const char* text;
        // Units are powers of 1024, with or without a space and with fractions allowed: 1.5MB is
        // 1.5 * 1048576 = 1572864. A bare number is bytes.
        long long bytes;
    } sizes[] = {
        {"2GB", 2147483648LL}, {"500 KB", 512000}, {"1.5MB", 1572864}, {"100", 100}, {"0KB", 0}};
    for (const Size& s : sizes) {
        // Starts at -1 so that the 0 expected for "0KB" must have been written by the parser.
        long long bytes = -1;
        EXPECT_TRUE(ParseByteSize(s.text, &bytes)) << s.text;
        EXPECT_EQ(bytes, s.bytes) << s.text;
    }
    // "nanGB" and "1e30GB" begin with text that common number parsers accept, yet neither gives a
    // count that fits a long long.
    for (const char* bad : {"", "GB", "-1MB", "2 TB", "nanGB", "1e30GB"}) {
        long long bytes = 0;
        EXPECT_FALSE(ParseByteSize(bad, &bytes)) << bad;
    }
}

}  // namespace
