// How much the shooting commands print: -q, -v, and --json on capture,
// camera show and timelapse, run as child processes against the simulated
// camera in a private home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "JsonValue.h"

namespace {

constexpr auto npos = std::string::npos;
using Kind = JsonValue::Kind;

// getline drops the newline and yields nothing after the last one, so "a\nb\n" gives two lines and
// empty text gives none, while blank lines in the middle stay as empty strings. Tests that count
// lines rely on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start) {
    // With position 0, rfind can only match at the very start, so the rest of a long text is not
    // searched. An empty start matches any text.
    return text.rfind(start, 0) == 0;
}

// The whole of stdout as one JSON value; fails the test when it is not one.
JsonValue ParsedOut(const CChildResult& run) {
    std::string error;
    const std::optional<JsonValue> value = ParseJson(run.strOut, &error);
    // EXPECT, not ASSERT, because a fatal assertion needs a function returning void. After a parse
    // failure the caller gets a default JsonValue and goes on, which is why several tests assert
    // the kind before looking at members.
    EXPECT_TRUE(value.has_value()) << error << "\n" << run.strOut;
    return value.value_or(JsonValue{});
}

std::vector<std::string> Texts(const JsonValue& array) {
    EXPECT_EQ(array.kind, Kind::kArray);
    std::vector<std::string> texts;
    for (const JsonValue& item : array.items) {
        EXPECT_EQ(item.kind, Kind::kString);
        texts.push_back(item.text);
    }
    return texts;
}

class OutputTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the prepared
    // camera for granted.
    void SetUp() override { ASSERT_TRUE(m_world.MakeCameraInstant()); }
    std::string InHome(const std::string& relative) const {
        return m_world.Home() + "/" + relative;
    }

    // GoogleTest builds a new fixture for each test, so each starts with its own world. That is
    // why several tests can expect their first shot to be IMG_0001.
    CCliWorld m_world;
};

TEST_F(OutputTest, QuietAndVerboseChangeOnlyWhatIsPrinted) {
    struct Case {
        std::vector<std::string> arguments;
        bool quiet;       // only the result lines on stdout
        bool traceOnErr;  // the SDK's trace lines on stderr
    };
    const Case cases[] = {
        {{"capture"}, false, false},
        {{"-q", "capture"}, true, false},
        {{"capture", "--quiet"}, true, false},
        {{"-v", "capture"}, false, true},
        {{"capture", "--verbose"}, false, true},
    };
    // The cases share one home, so the file numbers run on: the third case must save IMG_0003.jpg.
    int shot = 0;
    for (const Case& c : cases) {
        const std::string label = testing::PrintToString(c.arguments);
        const CChildResult run = m_world.Run(c.arguments);
        // Fatal, because a shot that failed would put the number expected in later cases out of
        // step.
        ASSERT_EQ(run.nExitCode, 0) << label << "\n" << run.strErr;
        ++shot;
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", shot);
        // Every mode names the file saved, once.
        const std::string saved =
            (c.quiet ? "Saved to ~/" : "Saved image ~/") + InToday(name) + (c.quiet ? "\n" : ", ");
        // The end of the searched text matters: in quiet mode the name must close its line,
        // otherwise a comma and further details follow it.
        EXPECT_NE(run.strOut.find(saved), npos) << label << "\n" << run.strOut;
        // The search above proves the line is there at least once; this count proves there is no
        // second one. Each bool adds 0 or 1.
        int savedLines = 0;
        for (const std::string& line : Lines(run.strOut)) savedLines += StartsWith(line, "Saved");
        EXPECT_EQ(savedLines, 1) << label << "\n" << run.strOut;
        if (c.quiet) {
            // Lines() has removed the newline that the expected text ends with, so it is put back
            // for the comparison.
            for (const std::string& line : Lines(run.strOut))
                EXPECT_TRUE(line + "\n" == saved || StartsWith(line, "Summary: "))
                    << label << ": " << line;
        } else {
            EXPECT_NE(run.strOut.find("Connected to camera - "), npos) << label;
        }
        // Without -v a successful shot leaves stderr empty; with it the
        // trace lines are there.
        EXPECT_EQ(run.strErr.empty(), !c.traceOnErr) << label << "\n" << run.strErr;
    }
    EXPECT_EQ(m_world.FilesInHome().size(), 5u);

    // Both at once is a usage error, and nothing is shot.
    const CChildResult both = m_world.Run({"-q", "-v", "capture"});
    EXPECT_EQ(both.nExitCode, 2);
    // Still the five files of the five cases above, so the rejected command line took no shot.
    EXPECT_EQ(m_world.FilesInHome().size(), 5u);
}

TEST_F(OutputTest, CaptureAsJsonNamesTheFileSavedWithItsAttributes) {
    const CChildResult run = m_world.Run({"capture", "--json", "--tv", "1/250"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const JsonValue shot = ParsedOut(run);
    ASSERT_EQ(shot.kind, Kind::kObject) << run.strOut;
    // Comparing vectors checks the order of the members as well as their names, so adding,
    // dropping or moving one fails here.
    EXPECT_EQ(shot.names,
              (std::vector<std::string>{"preview", "files", "attributes", "labels", "summary"}));
    EXPECT_EQ(shot["preview"].kind, Kind::kBool);
    EXPECT_FALSE(shot["preview"].boolean);
    const std::string file = InHome(InToday("IMG_0001.jpg"));
    // JSON carries the full path under the home, where the text output of capture shortens it to
    // "~/".
    EXPECT_EQ(Texts(shot["files"]), std::vector<std::string>{file});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(shot["attributes"].kind, Kind::kObject);
    // Stable keys, typed values, the dialog's labels beside them.
    const JsonValue& attributes = shot["attributes"];
    EXPECT_EQ(attributes["shutter_speed"].kind, Kind::kNumber) << run.strOut;
    // The speed given as the text 1/250 must come back as a number of seconds, 0.004, so readers
    // need not parse a fraction.
    EXPECT_DOUBLE_EQ(attributes["shutter_speed"].number, 1.0 / 250);
    EXPECT_EQ(shot["labels"]["shutter_speed"].text, "Shutter speed");
    EXPECT_EQ(attributes["camera_model"].text, "Canon PowerShot G2");
    EXPECT_EQ(attributes["iso"].kind, Kind::kNumber);
    EXPECT_EQ(attributes["macro"].kind, Kind::kBool);
    EXPECT_EQ(attributes["image_width"].number, 2272) << run.strOut;
    EXPECT_EQ(attributes["image_height"].number, 1704);
    EXPECT_EQ(attributes["exposure_compensation"].number, 0);
    // A G2 has no image stabilisation: the key is there, without a value.
    EXPECT_EQ(attributes["image_stabilisation"].kind, Kind::kNull);
    // Goes through the keys actually printed, so a new attribute is held to the same rules without
    // editing the test: lower-case letters and underscores only, and a text label even where the
    // value is null.
    for (const std::string& key : attributes.names) {
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), npos) << key;
        EXPECT_EQ(shot["labels"][key].kind, Kind::kString) << key;
    }
    EXPECT_NE(shot["summary"].text.find("1/250"), npos) << run.strOut;

    // A preview saves nothing, and says so.
    const CChildResult preview = m_world.Run({"capture", "--preview", "--json"});
    ASSERT_EQ(preview.nExitCode, 0) << preview.strErr;
    const JsonValue previewed = ParsedOut(preview);
    EXPECT_TRUE(previewed["preview"].boolean);
    EXPECT_TRUE(Texts(previewed["files"]).empty());
    // The one file is from the first capture. The preview uses up no number either, as the raw
    // shot below gets IMG_0002.
    EXPECT_EQ(m_world.FilesInHome().size(), 1u);

    // A raw shot names both of its files, not only the last one saved.
    const CChildResult raw = m_world.Run({"capture", "--json", "--size-quality", "CCD Raw"});
    ASSERT_EQ(raw.nExitCode, 0) << raw.strErr;
    const JsonValue rawShot = ParsedOut(raw);
    // Both files share one number, and the list must give the .crw before the .thm.
    EXPECT_EQ(Texts(rawShot["files"]), (std::vector<std::string>{InHome(InToday("IMG_0002.crw")),
                                                                 InHome(InToday("IMG_0002.thm"))}))
        << raw.strOut;
}

TEST_F(OutputTest, JsonFailuresLeaveStdoutEmptyAndTheErrorOnStderr) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    const Case cases[] = {
        {{"capture", "--json"}, 3, "no camera"},
        {{"timelapse", "--json", "--shots", "1", "--interval", "0"}, 3, "no camera"},
    };
    // Every run is a process of its own, so the detached state has to outlast this command for the
    // cases below to find no camera.
    ASSERT_EQ(m_world.Run({"camera", "set", "attached", "false"}).nExitCode, 0);
    for (const Case& c : cases) {
        const CChildResult run = m_world.Run(c.arguments);
        EXPECT_EQ(run.nExitCode, c.exitCode) << c.arguments[0] << "\n" << run.strErr;
        // A script reading stdout gets a whole JSON value or nothing at all, never a partial one
        // or an error message mixed in.
        EXPECT_EQ(run.strOut, "") << c.arguments[0];
        EXPECT_NE(run.strErr.find(c.error), npos) << c.arguments[0] << "\n" << run.strErr;
    }
}

TEST_F(OutputTest, CameraShowAsJsonHoldsTheSameKeysAndValues) {
    // The quotes in the owner's name make the JSON output escape them; the parsed value must equal
    // the plain text again.
    ASSERT_EQ(
        m_world.Run({"camera", "set", "model", "PowerShot G1", "owner", "Jo \"J\" Doe"}).nExitCode,
        0);
    const CChildResult text = m_world.Run({"camera", "show"});
    const CChildResult json = m_world.Run({"camera", "show", "--json"});
    ASSERT_EQ(json.nExitCode, 0) << json.strErr;
    const JsonValue config = ParsedOut(json);
    ASSERT_EQ(config.kind, Kind::kObject);
    // One member per line of the text, in its order, its key in snake_case,
    // with the same value: flags as booleans, numbers as numbers.
    std::vector<std::string> names;
    for (const std::string& line : Lines(text.strOut)) {
        const size_t colon = line.find(':');
        ASSERT_NE(colon, npos) << line;
        std::string name = line.substr(0, colon);
        std::replace(name.begin(), name.end(), '-', '_');
        names.push_back(name);
        // Skips the colon and the space after it: in "shutter-lag-ms: 0" the colon is at 14 and
        // the value starts at 16. A line ending right at its colon would make substr throw, so it
        // counts as an empty value.
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
        const JsonValue& member = config[name];
        if (member.kind == Kind::kBool) {
            EXPECT_EQ(member.boolean ? "true" : "false", value) << name;
        } else if (member.kind == Kind::kNumber) {
            // The parsed number is a double, and to_string would print 0 as "0.000000"; the cast
            // gives the whole-number form used in the text.
            EXPECT_EQ(std::to_string(static_cast<long long>(member.number)), value) << name;
        } else if (member.kind == Kind::kString) {
            EXPECT_EQ(member.text, value) << name;
        }
    }
    // Checks order and completeness both ways: a key found in only one of the two outputs fails
    // here.
    EXPECT_EQ(config.names, names);
    EXPECT_EQ(config["model"].text, "PowerShot G1");
    EXPECT_EQ(config["owner"].text, "Jo \"J\" Doe");
    EXPECT_EQ(config["attached"].kind, Kind::kBool);
    EXPECT_TRUE(config["attached"].boolean);
    EXPECT_EQ(config["shutter_lag_ms"].kind, Kind::kNumber);
    EXPECT_EQ(config["shutter_lag_ms"].number, 0);
    EXPECT_EQ(config["faults"].kind, Kind::kArray);
    EXPECT_TRUE(config["faults"].items.empty());
}

TEST_F(OutputTest, TimeLapseAsJsonEndsWithItsSummaryAndFiles) {
    const CChildResult run =
        m_world.Run({"timelapse", "--json", "--shots", "2", "--interval", "1"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const JsonValue summary = ParsedOut(run);
    ASSERT_EQ(summary.kind, Kind::kObject) << run.strOut;
    EXPECT_EQ(summary["due"].number, 2);
    EXPECT_EQ(summary["taken"].number, 2);
    EXPECT_EQ(summary["saved"].number, 2);
    EXPECT_EQ(summary["exit_code"].number, 0);
    EXPECT_EQ(Texts(summary["files"]), (std::vector<std::string>{InHome(InToday("IMG_0001.jpg")),
                                                                 InHome(InToday("IMG_0002.jpg"))}));
    const std::string record = summary["record"].text;
    EXPECT_TRUE(StartsWith(record, m_world.Home() + "/")) << record;
    EXPECT_TRUE(std::filesystem::exists(record)) << record;
}

TEST_F(OutputTest, QuietTimeLapseNamesTheFilesTheRecordAndTheSummary) {
    const CChildResult run = m_world.Run({"-q", "timelapse", "--shots", "2", "--interval", "1"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    const std::vector<std::string> lines = Lines(run.strOut);
    // The record line, one line per shot and the summary make four. The check is fatal because the
    // lines are indexed below.
    ASSERT_EQ(lines.size(), 4u) << run.strOut;
    EXPECT_TRUE(StartsWith(lines[0], "Record: ")) << lines[0];
    EXPECT_EQ(lines[1], "Saved to " + InHome(InToday("IMG_0001.jpg")));
    EXPECT_EQ(lines[2], "Saved to " + InHome(InToday("IMG_0002.jpg")));
    EXPECT_TRUE(StartsWith(lines[3], "Shots due: 2, taken: 2, saved: 2")) << lines[3];
}

// The manual's words without their troff markup: ".BR \"camera show\" ,"
// reads "camera show ,".
std::string ManPageText(const std::string& troff) {
    // The leading space, with the one added after each line, lets a search for " word " match at
    // the edges of the text and across line breaks.
    std::string text = " ";
    for (const std::string& line : Lines(troff)) {
        std::string words = line;
        for (const char* macro : {".BR ", ".B ", ".IR ", ".BI ", ".I ", ".RB "})
            if (StartsWith(words, macro)) words = words.substr(std::string(macro).size());
        // Font macros were stripped above and their words kept; any line still starting with a dot
        // is another request and is dropped whole.
        if (StartsWith(words, ".")) continue;
        std::string plain;
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i] == '"') continue;
            // Drops only the backslash; the hyphen is added on the next pass, so "\-\-json"
            // becomes "--json".
            if (words[i] == '\\' && i + 1 < words.size() && words[i + 1] == '-') continue;
            plain += words[i];
        }
        text += plain + " ";
    }
    return text;
}

// The commands whose help offers --json ("card list"), found through the
// program's own help, command by command.
std::vector<std::string> CommandsWithJson(const CCliWorld& world) {
    // Reads the names listed under "Subcommands:". A name is indented by exactly two spaces, so "
    // list  Shows" gives "list"; deeper lines continue a description, and a line with less indent,
    // even a blank one, ends the list.
    auto commandsIn = [](const std::string& help) {
        std::vector<std::string> names;
        bool listing = false;
        for (const std::string& line : Lines(help)) {
            if (line == "Subcommands:")
                listing = true;
            else if (listing && StartsWith(line, "  ") && line[2] != ' ')
                names.push_back(line.substr(2, line.find(' ', 2) - 2));
            else if (listing && !StartsWith(line, "  "))
                listing = false;
        }
        return names;
    };
    std::vector<std::string> withJson;
    for (const std::string& command : commandsIn(world.Run({"--help"}).strOut)) {
        const std::string help = world.Run({command, "--help"}).strOut;
        // The command itself is tried along with its subcommands, since one such as capture takes
        // --json directly. The search goes no deeper than these two levels.
        std::vector<std::string> lines = {command};
        for (const std::string& sub : commandsIn(help)) lines.push_back(command + " " + sub);
        for (const std::string& line : lines) {
            std::vector<std::string> arguments;
            std::istringstream words(line);
            for (std::string word; words >> word;) arguments.push_back(word);
            arguments.push_back("--help");
            // The spaces around the option pick out its entry in the option list rather than a
            // mention inside a sentence.
            if (world.Run(arguments).strOut.find("  --json ") != npos) withJson.push_back(line);
        }
    }
    return withJson;
}

// The manual's --json entry names every command that has --json, and the
// keys the JSON of camera show and settings show carries are the manual's.
TEST_F(OutputTest, TheManualDocumentsEveryJsonCommandAndItsKeys) {
    std::ifstream in(SHOTLINKER_MAN_PAGE);
    std::stringstream troff;
    troff << in.rdbuf();
    const std::string manual = ManPageText(troff.str());
    // The word after the option singles out its own entry among other mentions of --json. An
    // unreadable manual leaves no text to search, so it fails at the next check.
    const size_t entry = manual.find(" --json On ");
    ASSERT_NE(entry, npos) << "the --json entry";
    // The entry runs up to the next "JSON OUTPUT". If there is none, the length is larger than
    // what remains and substr takes the rest of the manual.
    const std::string jsonEntry = manual.substr(entry, manual.find("JSON OUTPUT", entry) - entry);
    const std::vector<std::string> commands = CommandsWithJson(m_world);
    // Without a lower bound, a change in the help layout could leave the list empty and the loop
    // below would pass without checking anything.
    EXPECT_GE(commands.size(), 9u) << testing::PrintToString(commands);
    for (const std::string& command : commands)
        EXPECT_NE(jsonEntry.find(" " + command + " "), npos) << command << " in: " << jsonEntry;

    // The keys come from real output, so a key added to either command fails here until the manual
    // names it, spelled the same and set off by spaces.
    for (const std::vector<std::string>& show :
         {std::vector<std::string>{"camera", "show", "--json"}, {"settings", "show", "--json"}}) {
        const JsonValue value = ParsedOut(m_world.Run(show));
        for (const std::string& key : value.names)
            EXPECT_NE(manual.find(" " + key + " "), npos) << key << " of " << show[0];
    }
}

}  // namespace
