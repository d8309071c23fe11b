// shotlinker-cli movie, run as a child process on pictures of the
// simulated camera and of the tests' own.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "CChildProcess.h"
#include "MoviePictures.h"
#include "ReadMovieBack.h"
#include "RunInTerminal.h"
#include "support/CTempFolder.h"

namespace fs = std::filesystem;

namespace {

// The fixture gives a test one temporary folder that serves as home, settings folder, data folder
// and place for pictures and movies. Run starts the built program in that environment and waits
// for it to end, so settings saved by one call are there for the next, and the user's own settings
// stay out of it. Because the folder is also HOME, FilesIn on it shows whatever a run left at its
// top level.
class CliMovie : public ::testing::Test {
protected:
    CChildResult Run(const std::vector<std::string>& arguments) {
        CChildProcess child(SHOTLINKER_CLI, arguments, Environment());
        return child.Wait();
    }
    std::vector<std::string> Environment() const {
        return {"HOME=" + m_folder.Path(), "XDG_CONFIG_HOME=" + (m_folder / ".config"),
                "XDG_DATA_HOME=" + (m_folder / ".local/share")};
    }
    // Names run from IMG_1000 upwards and the paths come back in that order. The last argument
    // rises by 0.05 a picture, so four pictures get -1.00, -0.95, -0.90 and -0.85.
    std::vector<std::string> Pictures(int count, uint32_t width, uint32_t height) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(m_folder / ("IMG_" + std::to_string(1000 + i) + ".jpg"));
            WriteScenePicture(paths.back(), width, height, -1.0 + 0.05 * i);
        }
        return paths;
    }
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before a test compares
        // them with a list. It does give names that start with a dot, so a hidden temporary file
        // would show up too.
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempFolder m_folder;
};

TEST_F(CliMovie, AMovieOfTheSimulatedCamerasTimeLapseFromItsRecordAndItsFolder) {
    ASSERT_EQ(Run({"settings", "set", "Backend", "simulated"}).nExitCode, 0);
    // These go into the settings that the next Run reads. With the delays at zero, the one-second
    // interval is what sets the pace of the time-lapse.
    ASSERT_EQ(Run({"camera", "set", "shutter-lag-ms", "0", "processing-ms", "0", "transfer-kbps",
                   "0", "auto-power-off-ms", "0"})
                  .nExitCode,
              0);
    const CChildResult shots = Run({"-q", "timelapse", "--shots", "3", "--interval", "1"});
    ASSERT_EQ(shots.nExitCode, 0) << shots.strErr;
    std::string record;
    std::string folder;
    // The search goes by extension at every depth, so the test depends neither on the record's
    // name nor on how the folders below V1Azudar are laid out. The record's own folder then serves
    // as the second source.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "V1Azudar"))
        if (entry.path().extension() == ".csv") {
            record = entry.path().string();
            folder = entry.path().parent_path().string();
        }
    ASSERT_FALSE(record.empty());

    // The same three shots are named once by their record and once by their folder, and the
    // output's extension picks the codec. Three frames at 10 fps last the 0.3 seconds expected
    // below.
    for (const auto& [source, output] : {std::pair{record, m_folder / "record.mp4"},
                                         std::pair{folder, m_folder / "folder.webm"}}) {
        const CChildResult made = Run({"movie", source, "-o", output, "--fps", "10"});
        ASSERT_EQ(made.nExitCode, 0) << made.strErr;
        EXPECT_NE(made.strOut.find("Making a movie of 3 pictures, 1440 x 1080, "),
                  std::string::npos)
            << made.strOut;
        EXPECT_NE(
            made.strOut.find("Wrote " + output + ": 3 frames, 1440 x 1080, 0.3 secs at 10 fps"),
            std::string::npos)
            << made.strOut;
        const CProbedMovie probed = ProbeMovie(output);
        EXPECT_EQ(probed.nFrames, 3);
        EXPECT_EQ(probed.strCodec, output.ends_with(".mp4") ? "h264" : "vp9");
        EXPECT_EQ(probed.nWidth, 1440);
        EXPECT_EQ(probed.nHeight, 1080);
        const CMovieReadBack movie = ReadMovieBack(output);
        EXPECT_EQ(movie.Frames(), 3u);
        EXPECT_EQ(movie.nDecodeErrors, 0);
    }
}

TEST_F(CliMovie, FilesWithOneThatCannotBeDecodedAndAnExistingOutput) {
    auto pictures = Pictures(4, 320, 240);
    // The file is now the single byte 0x78, so the 0xff in the message expected below is not a
    // byte of the picture.
    WriteBytes(pictures[1], {'x'});
    std::vector<std::string> arguments = {"movie"};
    arguments.insert(arguments.end(), pictures.begin(), pictures.end());
    const std::string output = m_folder / "out.mp4";
    // A 320 x 240 picture fits the 160 x 160 box at half size, which gives 160 x 120. Three frames
    // at 25 fps last 0.12 seconds, printed as 0.1.
    arguments.insert(arguments.end(), {"-o", output, "--size", "160x160", "--deflicker"});
    CChildResult made = Run(arguments);
    ASSERT_EQ(made.nExitCode, 0) << made.strErr;
    EXPECT_EQ(made.strErr, "shotlinker-cli: " + pictures[1] +
                               ": skipped (Not a JPEG file: starts with 0x78 0xff)\n");
    EXPECT_NE(made.strOut.find(": 3 frames, 160 x 120, 0.1 secs at 25 fps (1 picture skipped)"),
              std::string::npos)
        << made.strOut;
    EXPECT_EQ(ProbeMovie(output).nFrames, 3);

    // Again: refused without --force, the movie as it was.
    const std::string before = CTempFolder::ReadFile(output);
    made = Run(arguments);
    EXPECT_EQ(made.nExitCode, 1);
    EXPECT_EQ(made.strErr, "shotlinker-cli: " + output + ": exists; use --force to replace it\n");
    EXPECT_EQ(CTempFolder::ReadFile(output), before);
    arguments.push_back("--force");
    arguments.back() = "--force";
    std::vector<std::string> replace = arguments;
    // Counted from the end, the arguments are --force, --deflicker and then the value of --size,
    // so the third from last is the 160x160. An argument added after it would shift this index.
    replace[replace.size() - 3] = "320x240";  // --size, a larger one this time
    made = Run(replace);
    ASSERT_EQ(made.nExitCode, 0) << made.strErr;
    // A width of 320 instead of 160 shows that the file is the new movie and not the one kept from
    // before.
    EXPECT_EQ(ProbeMovie(output).nWidth, 320);
}

TEST_F(CliMovie, BadUsageExitsWithTwo) {
    const auto pictures = Pictures(1, 64, 48);
    const std::vector<std::vector<std::string>> cases = {
        {"movie", pictures[0]},                 // no -o
        {"movie", "-o", m_folder / "out.mp4"},  // no SOURCE
        {"movie", pictures[0], "-o", m_folder / "out.mp4", "--size", "big"},
        {"movie", pictures[0], "-o", m_folder / "out.mp4", "--fps", "0"},
        {"movie", pictures[0], "-o", m_folder / "out.gif"},
        {"movie", pictures[0], "-o", m_folder / "out.mp4", "--from", "soon"},
    };
    for (const auto& arguments : cases) {
        const CChildResult result = Run(arguments);
        EXPECT_EQ(result.nExitCode, 2) << arguments.back() << ": " << result.strErr;
        EXPECT_FALSE(result.strErr.empty());
    }
    // None of the refused calls may leave an output, a temporary file or a settings folder here;
    // the one picture is all there is.
    EXPECT_EQ(FilesIn(m_folder.Path()), std::vector<std::string>{"IMG_1000.jpg"});
}

TEST_F(CliMovie, ATerminalSeesFramesDoneAndTimeLeft) {
    auto pictures = Pictures(30, 160, 120);
    std::vector<std::string> arguments = {"movie"};
    arguments.insert(arguments.end(), pictures.begin(), pictures.end());
    arguments.insert(arguments.end(), {"-o", m_folder / "out.mp4"});
    const CChildResult result = RunInTerminal(SHOTLINKER_CLI, arguments, Environment());
    ASSERT_EQ(result.nExitCode, 0) << result.strOut;
    // The carriage return puts the count back at the start of the line, so the live line
    // overwrites itself.
    EXPECT_NE(result.strOut.find("\rFrame 30 of 30"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("secs left"), std::string::npos) << result.strOut;
    // The live line is gone before the result line.
    EXPECT_NE(result.strOut.find("Wrote "), std::string::npos);
    // Output that is no terminal gets no carriage returns.
    const CChildResult piped = Run({"movie", pictures[0], "-o", m_folder / "piped.mp4"});
    EXPECT_EQ(piped.strOut.find('\r'), std::string::npos);
}

// Ctrl-C while a long movie is being made, and the signals that end a
// program: the temporary file goes, no movie is left.
TEST_F(CliMovie, AnInterruptedMovieLeavesNothing) {
    const std::string picture = m_folder / "IMG_0001.jpg";
    WriteScenePicture(picture, 1280, 960, 0);
    std::vector<std::string> arguments = {"movie"};
    // One picture named 2000 times makes the run long enough to be interrupted while only one file
    // has to be written.
    for (int i = 0; i < 2000; ++i) arguments.push_back(picture);
    arguments.insert(arguments.end(), {"-o", m_folder / "out.mp4", "--size", "1280x960"});
    // The arguments have no --force, so a movie left behind by one signal would also make the next
    // run refuse to start.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        CChildProcess child(SHOTLINKER_CLI, arguments, Environment());
        // The signal waits for this line, so that it arrives when the movie is under way and not
        // while the program is still starting.
        ASSERT_TRUE(child.WaitForOutput("Making a movie", std::chrono::seconds(60)));
        child.Signal(signal);
        const CChildResult result = child.Wait();
        if (signal == SIGINT) {
            // 130 is the shell's convention for an end by SIGINT: 128 plus signal number 2.
            EXPECT_EQ(result.nExitCode, 130) << result.strErr;
            EXPECT_NE(result.strErr.find("stopped; " + (m_folder / "out.mp4") + " was not written"),
                      std::string::npos)
                << result.strErr;
        } else {
            EXPECT_EQ(result.nExitCode, -1) << signal;  // ended by the signal itself
        }
        EXPECT_EQ(FilesIn(m_folder.Path()), std::vector<std::string>{"IMG_0001.jpg"}) << signal;
    }
}

TEST_F(CliMovie, OnlyTheMovieCommandLoadsTheEncoders) {
    CChildProcess readelf("readelf", {"-d", SHOTLINKER_CLI}, {});
    const CChildResult needed = readelf.Wait();
    ASSERT_EQ(needed.nExitCode, 0);
    // Checked first because the loop below looks for names that are absent: it would pass just as
    // well on output that lists no libraries.
    EXPECT_NE(needed.strOut.find("NEEDED"), std::string::npos);
    for (const char* library : {"libavcodec", "libavformat", "libswscale", "libavutil", "libx264"})
        EXPECT_EQ(needed.strOut.find(library), std::string::npos) << library;
}

}  // namespace
