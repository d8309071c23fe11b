// shotlinker-cli timelapse on the real clock: the dialog's schedule, its
// status lines, Ctrl-C and camera errors.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "ExpectInOrder.h"

namespace {

constexpr auto npos = std::string::npos;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(TimeLapse, ThreeShotsOnTheRealClock) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    const CChildResult run = world.Run(
        {"timelapse", "--shots", "3", "--interval", "2", "--size-quality", "Small/Normal"});
    ASSERT_EQ(run.nExitCode, 0) << run.strOut << run.strErr;
    EXPECT_EQ(world.FilesInHome(),
              (std::vector<std::string>{InToday("IMG_0001.jpg"), InToday("IMG_0002.jpg"),
                                        InToday("IMG_0003.jpg")}));
    EXPECT_EQ(Count(run.strOut, "Releasing shutter...\n"), 3u);
    const std::vector<std::string> lines = Lines(run.strOut);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Time-lapse sequence completed.");
    // The sequence's status is printed when it changes: never the same line twice running.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find("secs to next shot") != npos) {
            EXPECT_NE(lines[i], lines[i - 1]);
        }
    }
    EXPECT_EQ(run.strOut.find('\r'), npos);
}

TEST(TimeLapse, CtrlCStopsTheSequenceAndReconnects) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    CChildProcess child(SHOTLINKER_CLI,
                        {"timelapse", "--shots", "3", "--interval", "300", "--disconnect-between"},
                        world.Environment());
    // The first shot comes at the first tick; with 299 s to the next one the
    // link is dropped at the tick after.
    ASSERT_TRUE(child.WaitForOutput("Not connected to camera\n", std::chrono::seconds(30)));
    ASSERT_TRUE(
        child.WaitForOutput("secs to next shot, 2 shots remaining\n", std::chrono::seconds(30)));
    child.Signal(SIGINT);
    const CChildResult run = child.Wait();
    EXPECT_EQ(run.nExitCode, 130) << run.strErr;
    ExpectInOrder(run.strOut,
                  {"Saved image ", "Disconnecting from camera...\n", "Not connected to camera\n",
                   "Time-lapse sequence abandoned\n", "Connecting to camera...\n",
                   "Connected to camera - PowerShot G2\n"});
    EXPECT_EQ(world.FilesInHome(), std::vector<std::string>{InToday("IMG_0001.jpg")});
}

TEST(TimeLapse, CameraErrorAbandonsTheSequence) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    ASSERT_EQ(world.Run({"camera", "fault", "usb-lost"}).nExitCode, 0);
    const CChildResult run = world.Run({"timelapse", "--shots", "3", "--interval", "1"});
    EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
    EXPECT_NE(run.strErr.find("ERROR: USB connection to camera lost."), npos) << run.strErr;
    EXPECT_NE(run.strOut.find("Sequence abandoned due to error after 1 shots\n"), npos)
        << run.strOut;
    EXPECT_TRUE(world.FilesInHome().empty());
}

TEST(TimeLapse, AShotWhosePictureWasLostFailsTheSequence) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    ASSERT_EQ(world.Run({"camera", "fault", "cut-transfer"}).nExitCode, 0);
    const CChildResult run = world.Run({"timelapse", "--shots", "2", "--interval", "1"});
    EXPECT_EQ(run.nExitCode, 1) << run.strOut << run.strErr;
    // A failed transfer is no camera error: the sequence goes on to its end.
    EXPECT_NE(run.strOut.find("Time-lapse sequence completed.\n"), npos) << run.strOut;
    EXPECT_NE(run.strErr.find("1 of 2 pictures were saved"), npos) << run.strErr;
    EXPECT_EQ(world.FilesInHome(), std::vector<std::string>{InToday("IMG_0001.jpg")});
}

}  // namespace
