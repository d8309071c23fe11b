/*
 * Runs the built command line program as a user would and checks its exit code, stdout and stderr,
 * mostly against exact texts. The tests build their pictures and raw files in memory, write them
 * to the fixture's own folder and start the program through the shell with both outputs sent to
 * files there. Exit code 2 stands for a command line that was not understood, 1 for a file that
 * could not be handled. The last test starts the program with fork and execl instead, because it
 * has to stop and signal that very process in the middle of a write.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ExifBuilder.h"
#include "JsonValue.h"
#include "support/CTempFolder.h"
#include "support/CiffBuilder.h"
#include "support/JpegFixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::ExifIfd;

// exitCode is -1 when the shell did not end with a normal exit.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Between single quotes the shell takes every character literally except the quote itself, so that
// one is written as a closing quote, an escaped quote and a new opening quote: it's becomes
// 'it'\''s'. File names with spaces or double quotes reach the program unchanged.
std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Bytes FileBytes(const std::string& path) {
    const std::string bytes = CTempFolder::ReadFile(path);
    return Bytes(bytes.begin(), bytes.end());
}

class CliTest : public testing::Test {
protected:
    // Both output files lie in the test's own folder and are overwritten by the next Run, so their
    // contents are copied into the Outcome before it returns. A test that lists the folder finds
    // them there too. There is no time limit: a program that hangs hangs the test.
    Outcome Run(const std::vector<std::string>& arguments) {
        std::string command = Quoted(SHOTLINKER_CLI);
        for (const std::string& argument : arguments) command += " " + Quoted(argument);
        const std::string out = PathOf("stdout.txt");
        const std::string err = PathOf("stderr.txt");
        command += " >" + Quoted(out) + " 2>" + Quoted(err);
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, CTempFolder::ReadFile(out),
                CTempFolder::ReadFile(err)};
    }
    std::string Write(const std::string& name, const Bytes& bytes) {
        return m_folder.Write(name, bytes);
    }
    std::string PathOf(const std::string& name) const { return m_folder / name; }

    // gtest builds a new fixture for each test, so no test sees another's files.
    CTempFolder m_folder;
};

// Holds just a model, an exposure time of 1/60 and an aperture of 28/10, which the program shows
// as "1/60 sec" and "2.8". The 32 by 24 pixels do not count as an image size: the JSON test
// expects image_width to be null for this picture. A change here must be matched in kG1Block.
Bytes G1Picture() {
    fixtures::ExifBuilder exif(false);
    exif.Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G1")
        .Rational(ExifIfd::kExif, 33434, 1, 60)
        .Rational(ExifIfd::kExif, 33437, 28, 10);
    fixtures::JpegOptions options;
    options.app1.push_back(exif.App1Payload());
    return fixtures::EncodeJpeg(fixtures::NoisePixels(32, 24), 32, 24, options);
}

// Only what the picture has: no empty texts, no aperture, size or focal
// length of 0.
const char* const kG1Block =
    "Camera Model: Canon PowerShot G1\nShutter speed: 1/60 sec\nAperture: 2.8\n"
    "Exposure compensation: 0\nMacro focus: Off\nSummary: 1/60 sec, f/2.8\n";

TEST_F(CliTest, HelpListsTheSubcommands) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* name : {"info", "histogram", "extract"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
        const Outcome own = Run({name, "--help"});
        EXPECT_EQ(own.exitCode, 0) << name;
        EXPECT_NE(own.out.find("FILE"), std::string::npos) << name;
    }
    // No command, an unknown one and a missing argument are all usage errors, so they give 2 and
    // not the 1 of a failing file.
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({"bogus"}).exitCode, 2);
    EXPECT_EQ(Run({"extract", "only-one"}).exitCode, 2);
}

// Whatever the parser did not understand is named on one line of the
// program's own form, with the command or option probably meant, and the
// program exits with 2 without doing anything.
TEST_F(CliTest, UsageErrorsNameWhatWasNotUnderstoodAndSuggestTheNearest) {
    // `said` need only occur somewhere in the line, so the lists of commands may go on after the
    // part given here.
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'; commands: info, histogram, extract"},
        {{"frob"}, "unknown command 'frob'; commands: info, histogram, extract"},
        {{"-q", "captur"}, "unknown command 'captur'; did you mean 'capture'?"},
        {{"histgram", "x.jpg"}, "unknown command 'histgram'; did you mean 'histogram'?"},
        {{"--capture"}, "unknown option '--capture'; did you mean 'capture'?"},
        // What gphoto2's users type.
        {{"--auto-detect"}, "unknown option '--auto-detect'; did you mean 'cameras'?"},
        {{"--get-all-files"}, "unknown option '--get-all-files'; did you mean 'card get --all'?"},
        {{"tiemlapse", "--shots", "3"}, "unknown command 'tiemlapse'; did you mean 'timelapse'?"},
        {{"capture", "--bogus"}, "unknown option '--bogus' (see 'shotlinker-cli capture --help')"},
        {{"capture", "--isoo", "100"}, "unknown option '--isoo'; did you mean '--iso'?"},
        {{"timelapse", "--shot", "3"}, "unknown option '--shot'; did you mean '--shots'?"},
        {{"camera", "sho"}, "unknown command 'sho'; did you mean 'show'?"},
        {{"settings", "shwo"}, "unknown command 'shwo'; did you mean 'show'?"},
        // Commands that need one of their own.
        {{"station", "chek", "x.toml"}, "unknown command 'chek'; did you mean 'check'?"},
        {{"card", "lst"}, "unknown command 'lst'; did you mean 'list'?"},
        {{"station", "frob"}, "unknown command 'frob'; commands: check, run, status"},
        {{"info"}, "FILE is required (see 'shotlinker-cli info --help')"},
        {{}, "a command is needed: info, histogram, extract, capture"},
        {{"card"}, "a command is needed: list, get (see 'shotlinker-cli card --help')"},
        {{"extract", "a", "b", "c"}, "unexpected argument 'c'"},
        {{"capture", "--iso"}, "--iso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        // rfind with position 0 looks at the start of the text only, so this reads "starts with";
        // the tests below use the same form.
        EXPECT_EQ(outcome.err.rfind("shotlinker-cli: ", 0), 0u) << outcome.err;
        // One line feed in all: neither a second message nor a usage text may follow.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
        // Wording that must not show up in place of the program's own messages.
        EXPECT_EQ(outcome.err.find("subcommand is required"), std::string::npos) << outcome.err;
    }
}

// Each command's help lists the exit codes of that command.
TEST_F(CliTest, EachCommandsHelpListsItsOwnExitCodes) {
    const struct {
        std::vector<std::string> arguments;
        std::string codes;
    } cases[] = {
        {{"info", "--help"}, "1 a file could not be read or described"},
        {{"histogram", "--help"}, "1 the file could not be read, decoded or written"},
        {{"extract", "--help"}, "1 the file could not be read, decoded or written"},
        {{"settings", "--help"}, "1 the settings could not be stored in the user hive"},
        {{"camera", "--help"}, "1 the configuration or the fault could not be stored"},
        {{"capture", "--help"}, "1 the shot failed or nothing was saved"},
        {{"timelapse", "--help"}, "1 the shot failed or nothing was saved"},
        // A command's own commands list its codes too.
        {{"station", "run", "--help"}, "1 the station could not start"},
        {{"station", "check", "--help"}, "2 a bad station file"},
        {{"card", "list", "--help"}, "1 a picture could not be read from the card"},
        {{"settings", "set", "--help"}, "1 the settings could not be stored in the user hive"},
        {{"camera", "fault", "--help"}, "1 the configuration or the fault could not be stored"},
    };
    for (const auto& c : cases) {
        // Every case needs at least two arguments, because the trace reads arguments[1].
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_NE(outcome.out.find("Exit codes: 0 success"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find(c.codes), std::string::npos) << outcome.out;
    }
    // The check the other way round: the settings command must not list a code that belongs to
    // commands using a camera. One common list printed for every command would pass the loop above
    // and fail here.
    EXPECT_EQ(Run({"settings", "--help"}).out.find("3 no camera"), std::string::npos);
}

TEST_F(CliTest, InfoPrintsTheAttributeTextAndSummary) {
    const std::string file = Write("IMG_0001.jpg", G1Picture());
    const Outcome outcome = Run({"info", file});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // With a single file there is no "==>" heading, only the block itself.
    EXPECT_EQ(outcome.out, kG1Block);
    EXPECT_EQ(outcome.err, "");
}

TEST_F(CliTest, InfoGoesOnAfterAFailingFile) {
    // The same JPEG bytes under a .thm name: info must show them just as it does for .jpg.
    const std::string good = Write("IMG_0001.thm", G1Picture());
    Bytes damaged =
        fixtures::PictureWithSegments({fixtures::ExifBuilder(true)
                                           .Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G2")
                                           .App1Segment()});
    // Twelve bytes come before the TIFF header: 2 for the start of the picture, 2 for the
    // segment's marker, 2 for its length and 6 for the Exif identifier. The offset of IFD0 is 4
    // bytes into that header.
    damaged[12 + 4] = 0xF0;  // IFD0 offset far outside the block
    const std::string bad = Write("bad.jpg", damaged);
    const std::string missing = PathOf("missing.jpg");

    // The good file stands at both ends, so the second block shows that the two failures in
    // between did not stop the run.
    const Outcome outcome = Run({"info", good, bad, missing, good});
    EXPECT_EQ(outcome.exitCode, 1);
    // With several files each block gets a heading, and an empty line parts it from the block
    // before. A file that failed leaves neither behind on stdout.
    EXPECT_EQ(outcome.out,
              "==> " + good + " <==\n" + kG1Block + "\n==> " + good + " <==\n" + kG1Block);
    // Errors come in the order of the arguments, one line for each file.
    EXPECT_EQ(outcome.err, "shotlinker-cli: " + bad +
                               ": damaged Exif data: it runs past the end of the picture\n"
                               "shotlinker-cli: " +
                               missing + ": No such file or directory\n");
}

TEST_F(CliTest, InfoAsJsonHoldsEveryFileThatCouldBeRead) {
    const std::string good = Write("IMG_0001.thm", G1Picture());
    // The quotes in the name must be escaped in the JSON; the comparison with `odd` below holds
    // only if they come back unchanged through the parser.
    const std::string odd = Write("a \"quoted\" name.jpg", G1Picture());
    const std::string missing = PathOf("missing.jpg");
    const Outcome outcome = Run({"info", "--json", good, missing, odd});
    EXPECT_EQ(outcome.exitCode, 1);
    std::string error;
    const std::optional<JsonValue> files = ParseJson(outcome.out, &error);
    ASSERT_TRUE(files) << error << "\n" << outcome.out;
    ASSERT_EQ(files->items.size(), 2u) << "the file that failed is only on stderr";
    EXPECT_NE(outcome.err.find(missing), std::string::npos);
    EXPECT_EQ(files->items[1]["file"].text, odd);
    const JsonValue& picture = files->items[0];
    // names keeps the order of the text, which the members map would lose, so this pins the order
    // as well as the set of keys.
    EXPECT_EQ(picture.names, (std::vector<std::string>{"file", "attributes", "labels", "summary"}));
    EXPECT_EQ(picture["file"].text, good);
    EXPECT_EQ(picture["summary"].text, "1/60 sec, f/2.8");
    // operator[] reports a member that is not there as a failure. The checks for null below
    // therefore ask for a key that is present with the value null; leaving the key out would not
    // pass.
    const JsonValue& attributes = picture["attributes"];
    EXPECT_EQ(attributes["camera_model"].text, "Canon PowerShot G1");
    EXPECT_DOUBLE_EQ(attributes["shutter_speed"].number, 1.0 / 60);
    EXPECT_DOUBLE_EQ(attributes["aperture"].number, 2.8);
    EXPECT_EQ(attributes["macro"].kind, JsonValue::Kind::kBool);
    // What the picture does not have is null, never 0 or "".
    for (const char* absent : {"firmware", "owner", "date_time", "image_width", "image_height",
                               "focal_length", "subject_distance", "iso", "flash"})
        EXPECT_EQ(attributes[absent].kind, JsonValue::Kind::kNull) << absent;
    EXPECT_EQ(picture["labels"]["image_width"].text, "Image size");
    EXPECT_EQ(picture["labels"]["date_time"].text, "Date/Time");

    // When no file could be read, stdout is still a valid JSON text: an empty array.
    const Outcome none = Run({"info", "--json", missing});
    EXPECT_EQ(none.out, "[]\n");
}

// A picture without an aperture or an exposure time says nothing of them,
// not "Aperture: 0" or "f/0"; a camera's text that is not UTF-8 (the
// cameras write Latin-1) is still valid JSON, read as Latin-1.
TEST_F(CliTest, InfoLeavesOutWhatThePictureLacksAndPrintsOnlyUtf8) {
    fixtures::ExifBuilder exif(false);
    // The t is not a hex digit, so the first escape ends after E9. Each E9 is one Latin-1 byte;
    // left as it is in the output, ParseJson would refuse it, since E9 followed by t is not
    // well-formed UTF-8.
    exif.Ascii(ExifIfd::kIfd0, 272, "Canon PowerShot G2 \xE9t\xE9");
    fixtures::JpegOptions options;
    options.app1.push_back(exif.App1Payload());
    const std::string file =
        Write("IMG_0009.jpg", fixtures::EncodeJpeg(fixtures::NoisePixels(32, 24), 32, 24, options));
    const Outcome text = Run({"info", file});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // "f/" can be searched for in the whole output because a single file prints no heading, so no
    // path can bring it in.
    for (const char* absent : {"Aperture", "Image size", "f/", "Summary", "Shutter speed"})
        EXPECT_EQ(text.out.find(absent), std::string::npos) << absent << "\n" << text.out;

    const Outcome json = Run({"info", "--json", file});
    std::string error;
    const std::optional<JsonValue> files = ParseJson(json.out, &error);
    ASSERT_TRUE(files) << error << "\n" << json.out;
    const JsonValue& picture = files->items.at(0);
    // The byte E9 has become U+00E9, which is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(picture["attributes"]["camera_model"].text, "Canon PowerShot G2 \u00E9t\u00E9");
    EXPECT_EQ(picture["attributes"]["aperture"].kind, JsonValue::Kind::kNull);
    EXPECT_EQ(picture["summary"].kind, JsonValue::Kind::kNull);
}

TEST_F(CliTest, HistogramAsJsonHoldsTheSameCounts) {
    // Every pixel has the same colour, and quality 100 with full chroma keeps it exact through the
    // JPEG coding, so each channel falls into one bin. A red value off by one would already miss
    // bin 200.
    const Bytes picture = fixtures::EncodeJpeg(fixtures::UniformPixels(1024, 768, 200, 100, 50),
                                               1024, 768, {.quality = 100, .fullChroma = true});
    const std::string file = Write("grey.jpg", picture);
    const Outcome outcome = Run({"histogram", "--json", file});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    // The picture has 1024 x 768 = 786432 pixels, but the counts come to 307200, as many as 640 x
    // 480: what is counted is the smaller displayed picture. The path is compared as it stands, so
    // it must hold nothing that JSON would escape.
    EXPECT_EQ(outcome.out.rfind("{\"file\": \"" + file + "\", \"max\": 307200, \"red\": [0, ", 0),
              0u)
        << outcome.out.substr(0, 200);
    // Each channel is 256 counts: 255 zeros and the one full bin.
    for (const char* channel : {"\"red\": [", "\"green\": [", "\"blue\": [", "\"intensity\": ["}) {
        const size_t start = outcome.out.find(channel);
        ASSERT_NE(start, std::string::npos) << channel;
        // Cuts from the channel's key to its closing bracket, so the commas of the next channel
        // are not counted; 256 counts have 255 commas between them.
        const std::string counts = outcome.out.substr(start, outcome.out.find(']', start) - start);
        EXPECT_EQ(std::count(counts.begin(), counts.end(), ','), 255) << channel;
        EXPECT_NE(counts.find("307200"), std::string::npos) << channel;
    }
    const size_t red = outcome.out.find("\"red\": [");
    // The key with its colon, space and bracket is 8 characters long, so reading starts at the
    // count of bin 0.
    std::istringstream bins(outcome.out.substr(red + 8));
    // Takes bins 0 to 199 with the comma after each, which leaves the stream at bin 200.
    for (int i = 0; i < 200; ++i) {
        int64_t count = -1;
        char comma = 0;
        bins >> count >> comma;
        ASSERT_EQ(count, 0) << i;
    }
    int64_t full = 0;
    bins >> full;
    EXPECT_EQ(full, 307200);  // bin 200, as in the lines form
}

TEST_F(CliTest, HistogramCountsTheDisplayedPixels) {
    const Bytes picture = fixtures::EncodeJpeg(fixtures::UniformPixels(1024, 768, 200, 100, 50),
                                               1024, 768, {.quality = 100, .fullChroma = true});
    const Outcome outcome = Run({"histogram", Write("grey.jpg", picture)});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    int64_t totals[4] = {};
    // Each line holds the bin's number and then the counts for red, green, blue and intensity. The
    // numbers must run from 0 to 255 without a gap, empty bins included.
    for (int i = 0; i < 256; ++i) {
        int index = -1;
        int64_t counts[4];
        lines >> index >> counts[0] >> counts[1] >> counts[2] >> counts[3];
        ASSERT_EQ(index, i);
        for (int c = 0; c < 4; ++c) totals[c] += counts[c];
    }
    // Each pixel counts once in every channel, so all four totals are the number of displayed
    // pixels.
    for (const int64_t total : totals) EXPECT_EQ(total, 307200);
    std::string word;
    int64_t max = 0;
    lines >> word >> max;
    EXPECT_EQ(word, "max");
    EXPECT_EQ(max, 307200);  // one colour: every pixel in one bin
    // Row 200 has red only: green is 100, blue is 50 and the intensity lies elsewhere. The line
    // feeds on both sides make sure that the whole row matches and not the tail of another.
    EXPECT_NE(outcome.out.find("\n200 307200 0 0 0\n"), std::string::npos);
    // 350 / 3 is 116.67; the fraction is dropped, not rounded, so the bin is 116 and not 117.
    EXPECT_NE(outcome.out.find("\n116 0 0 0 307200\n"), std::string::npos);  // (200 + 100 + 50) / 3
}

TEST_F(CliTest, HistogramOfSomethingThatIsNotAJpegFails) {
    const std::string file = Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    const Outcome outcome = Run({"histogram", file});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    // Only the start is compared; the reason after "could not decode: " is left open.
    EXPECT_EQ(outcome.err.rfind("shotlinker-cli: " + file + ": could not decode: ", 0), 0u)
        << outcome.err;
}

// The picture commands read files through a mapping: a folder is refused,
// an empty file is a file without a picture, not a failure to map it.
TEST_F(CliTest, PictureCommandsRefuseFoldersAndTakeEmptyFiles) {
    const std::string empty = Write("empty.jpg", {});
    const Outcome histogram = Run({"histogram", empty});
    EXPECT_EQ(histogram.exitCode, 1);
    EXPECT_EQ(histogram.err, "shotlinker-cli: " + empty + ": could not decode: No picture data\n");

    // The folder itself is the argument, and the message must repeat it just as it was given.
    const std::string folder = PathOf("");
    for (const char* command : {"histogram", "info"}) {
        const Outcome outcome = Run({command, folder});
        EXPECT_EQ(outcome.exitCode, 1) << command;
        EXPECT_EQ(outcome.err, "shotlinker-cli: " + folder + ": not a regular file\n") << command;
    }
}

TEST_F(CliTest, ExtractWritesTheFirstJpegOfARawFile) {
    // The two pictures differ in size and content, so taking the wrong one cannot go unnoticed.
    const Bytes first = fixtures::NoiseJpeg(48, 32, 1);
    const Bytes second = fixtures::NoiseJpeg(16, 16, 2);
    // The first entry under 0x2007 gets raw numbers, one of them 0xFFFFFF00, far beyond the end of
    // this small file. The program must pass over it and take the next entry with that tag, so
    // "first" means the first usable one.
    const std::string raw = Write("IMG_0002.crw", fixtures::CiffBuilder()
                                                      .Add(0x0032, {1, 2, 3})
                                                      .AddRaw(0x2007, 100, 0xFFFFFF00u)
                                                      .Add(0x2007, first)
                                                      .Add(0x2007, second)
                                                      .Build());
    const std::string out = PathOf("shown.jpg");
    const Outcome outcome = Run({"extract", raw, out});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(FileBytes(out), first);
    // Running it again refuses the existing file; --force replaces it whole.
    Write("shown.jpg", {'o', 'l', 'd'});
    // The three bytes written just before tell the outcomes apart: a refusal leaves "old" in
    // place, while --force must give exactly the picture, with nothing of the old file left.
    const Outcome again = Run({"extract", raw, out});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "shotlinker-cli: " + out + ": exists; use --force to replace it\n");
    EXPECT_EQ(FileBytes(out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Run({"extract", "--force", raw, out}).exitCode, 0);
    EXPECT_EQ(FileBytes(out), first);
}

TEST_F(CliTest, ExtractNeverWritesOverItsInputOrWhatIsNoRegularFile) {
    const Bytes rawBytes = fixtures::CiffBuilder().Add(0x2007, fixtures::NoiseJpeg(8, 8)).Build();
    const std::string raw = Write("IMG_0005.crw", rawBytes);
    std::filesystem::create_directory(PathOf("folder"));
    // The link's target does not exist. Writing through the link would create victim.jpg, which
    // the last line of the test rules out.
    std::filesystem::create_symlink(PathOf("victim.jpg"), PathOf("link.jpg"));
    // A second name for the same file: comparing paths would not see that it is the input.
    std::filesystem::create_hard_link(raw, PathOf("same.crw"));
    // Nobody reads from this FIFO, so a program that simply opened it for writing would wait for
    // ever.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    const struct {
        std::string output;
        const char* error;
    } cases[] = {
        {raw, "is the input file; refusing to write over it"},
        {PathOf("same.crw"), "is the input file; refusing to write over it"},
        {PathOf("folder"), "exists and is not a regular file; refusing to replace it"},
        {PathOf("link.jpg"), "exists and is not a regular file; refusing to replace it"},
        {PathOf("fifo"), "exists and is not a regular file; refusing to replace it"},
        {"/dev/null", "exists and is not a regular file; refusing to replace it"},
    };
    for (const auto& c : cases) {
        // The message is the same with and without --force: the option allows replacing a regular
        // file and nothing else listed here. The input is such a file too, but it has its own
        // message, which must win over "use --force to replace it".
        for (const bool force : {false, true}) {
            SCOPED_TRACE(c.output + (force ? " --force" : ""));
            const Outcome outcome = force ? Run({"extract", "--force", raw, c.output})
                                          : Run({"extract", raw, c.output});
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err, "shotlinker-cli: " + c.output + ": " + c.error + "\n");
        }
    }
    // The refusals must also have left the input's bytes alone, under either of its names.
    EXPECT_EQ(FileBytes(raw), rawBytes);
    EXPECT_FALSE(std::filesystem::exists(PathOf("victim.jpg")));
}

// Run waits without a limit, so a program that blocked on the FIFO would show as a hanging test
// and not as a failed check.
TEST_F(CliTest, ToolsRefuseWhatIsNoRegularFileWithoutWaitingOnIt) {
    // Nobody ever writes to this FIFO: opening it for reading would block.
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    for (const char* command : {"info", "histogram", "extract"}) {
        SCOPED_TRACE(command);
        const Outcome outcome = std::string(command) == "extract"
                                    ? Run({command, PathOf("fifo"), PathOf("out.jpg")})
                                    : Run({command, PathOf("fifo")});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, "shotlinker-cli: " + PathOf("fifo") + ": not a regular file\n");
    }
    // extract must refuse its input before it creates any output.
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.jpg")));
}

TEST_F(CliTest, InfoOnAFileWithoutExifSaysWhatItIsNot) {
    // The bytes decide, not the name: empty.jpg is reported as no JPEG picture, and the raw file
    // is known by its content. A proper JPEG without Exif data is a failure as well, with exit
    // code 1 and nothing on stdout.
    const struct {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"plain.jpg", fixtures::NoiseJpeg(8, 8),
         "a JPEG picture without Exif data: no attributes to show"},
        {"IMG_0001.crw", fixtures::CiffBuilder().Add(0x2007, fixtures::NoiseJpeg(8, 8)).Build(),
         "a CCD raw file, not a JPEG picture: no Exif data (its .thm file has them)"},
        {"notes.txt", {'h', 'e', 'l', 'l', 'o'}, "not a JPEG picture: no Exif data"},
        {"empty.jpg", {}, "not a JPEG picture: no Exif data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write(c.name, c.bytes);
        const Outcome outcome = Run({"info", file});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "shotlinker-cli: " + file + ": " + c.error + "\n");
    }
}

TEST_F(CliTest, ExtractFailuresWriteNothing) {
    const std::string noJpeg =
        Write("IMG_0003.crw", fixtures::CiffBuilder().Add(0x0032, {1, 2, 3}).Build());
    const std::string raw = Write(
        "IMG_0004.crw", fixtures::CiffBuilder().Add(0x2007, fixtures::NoiseJpeg(8, 8)).Build());
    // Has an entry under the JPEG tag that holds plain text. This needs an error of its own,
    // different from that of a file without such an entry.
    const std::string textEntry =
        Write("IMG_0006.crw", fixtures::CiffBuilder()
                                  .Add(0x2007, {'C', 'a', 'n', 'o', 'n', ' ', 'n', 'o', 't', 'e'})
                                  .Build());
    const std::string jpeg = Write("IMG_0008.jpg", fixtures::NoiseJpeg(8, 8));
    const std::string text = Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    const struct {
        const char* name;
        std::string input, output, error;
    } cases[] = {
        {"a JPEG picture", jpeg, PathOf("e.jpg"),
         "shotlinker-cli: " + jpeg +
             ": not a CCD raw file but a JPEG picture: it is the picture itself, nothing to "
             "extract\n"},
        {"a text file", text, PathOf("f.jpg"),
         "shotlinker-cli: " + text + ": not a CCD raw file (.crw)\n"},
        {"no JPEG entry", noJpeg, PathOf("a.jpg"),
         "shotlinker-cli: " + noJpeg + ": no JPEG picture (heap entry 0x2007) in this raw file\n"},
        {"text under the JPEG tag", textEntry, PathOf("d.jpg"),
         "shotlinker-cli: " + textEntry +
             ": the heap entry 0x2007 of this raw file holds no JPEG picture\n"},
        {"missing input", PathOf("none.crw"), PathOf("b.jpg"),
         "shotlinker-cli: " + PathOf("none.crw") + ": No such file or directory\n"},
        {"output folder missing", raw, PathOf("no/such/folder/c.jpg"),
         "shotlinker-cli: " + PathOf("no/such/folder/c.jpg") + ": No such file or directory\n"},
    };
    // Each case has its own output name, so a file left by one of them cannot be taken for the
    // work of another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run({"extract", c.input, c.output});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, c.error);
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
    // Temporary files carry the output's name with ".partial" and more after it, so the check
    // above for the output alone would miss one left behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
    }
}

// Stops `child` as soon as a file whose name starts with `prefix` is created
// in the folder `watch` watches. False when the child ended first.
bool StopWhenCreated(int watch, pid_t child, const std::string& prefix) {
    // The bytes are read through inotify_event pointers below, so the buffer needs that type's
    // alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 200) == 0) {
            // Nothing for 200 ms: see whether the child has ended. If so, this call has collected
            // it, and the caller must neither signal it nor wait for it again.
            if (waitpid(child, nullptr, WNOHANG) == child) return false;
            continue;
        }
        const ssize_t got = read(watch, buffer, sizeof buffer);
        // One read can return several events. Each is a fixed header followed by len bytes of
        // name, so the step to the next one depends on the event.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) {
                // SIGSTOP cannot be caught or ignored. The wait returns once the child has really
                // stopped, or when it ended before the signal got to it; then it is collected and
                // the result is false, as above.
                kill(child, SIGSTOP);
                int status = 0;
                waitpid(child, &status, WUNTRACED);
                return WIFSTOPPED(status);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

TEST_F(CliTest, ExtractEndedBySigtermLeavesNoTemporaryFile) {
    // Large enough that the writing takes a while after the temporary file
    // appears, within the 32 MB a raw file can be.
    Bytes big(30u << 20, 0x55);
    // The first three bytes of a JPEG, so that the entry is taken for a picture; the rest is only
    // filling to make the write long.
    big[0] = 0xFF, big[1] = 0xD8, big[2] = 0xFF;
    const std::string raw = Write("IMG_0007.crw", fixtures::CiffBuilder().Add(0x2007, big).Build());
    big.clear();
    const std::string out = PathOf("out.jpg");
    bool caught = false;
    // Whether the program is caught while writing is a matter of timing, so there are up to five
    // tries.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        // A try that came too late leaves the finished file, and the next run would refuse to
        // replace it.
        std::filesystem::remove(out);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // Set up before the fork, so the creation of the temporary file cannot be missed.
        ASSERT_GE(inotify_add_watch(watch, m_folder.Path().c_str(), IN_CREATE), 0);
        const pid_t child = fork();
        if (child == 0) {
            // Started directly, not through Run: the signals must go to the program and not to a
            // shell around it.
            execl(SHOTLINKER_CLI, SHOTLINKER_CLI, "extract", raw.c_str(), out.c_str(), nullptr);
            // Reached only if execl failed. _exit ends the copy of the test program at once,
            // without running its cleanup.
            _exit(127);
        }
        const bool stopped = StopWhenCreated(watch, child, "out.jpg.partial-");
        close(watch);
        // The child has already been collected here, so there is nothing left to signal.
        if (!stopped) continue;
        caught = !std::filesystem::exists(out);  // else it was through already
        // SIGTERM stays pending while the child is stopped and takes effect as SIGCONT wakes it.
        // The other way round, the program could finish its write before SIGTERM came.
        kill(child, SIGTERM);
        kill(child, SIGCONT);
        int status = 0;
        waitpid(child, &status, 0);
        if (!caught) continue;
        // The program must be seen to die of SIGTERM; cleaning up and then leaving with an
        // ordinary exit code would not pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    ASSERT_TRUE(caught) << "the program was never caught in the middle of its write";
    // The prefix covers both the finished out.jpg and any out.jpg.partial- file: an interrupted
    // run may leave neither.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("out.jpg", 0), std::string::npos)
            << entry.path();
}

}  // namespace
