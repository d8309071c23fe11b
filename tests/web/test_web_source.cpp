// A running station's side of the API: its day records read back as the
// page's shots, its status in words, its plan.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "station/CStationRecord.h"
#include "support/CTempFolder.h"
#include "timelapse/RecordTime.h"
#include "web/CStationWebSource.h"
#include "web/StationStatusWords.h"

namespace {

// Checks two translations made for the web page: a day's CSV record into shots, and a station
// status into a state word and a sentence. The first test writes a record into a temporary folder,
// with Time giving its stamps in local time on one fixed day, and then questions CStationWebSource
// about that day and the next. The second starts from one healthy status and spoils it in a
// different way per case. Neither test starts a station or a web server.
std::string Time(int hour, int minute) {
    std::tm local{};
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 4;
    local.tm_hour = hour;
    local.tm_min = minute;
    // With -1, mktime works out itself whether daylight saving applies, so hour and minute stay
    // wall clock time in whatever zone the test runs.
    local.tm_isdst = -1;
    return FormatRecordTime(std::mktime(&local));
}

}  // namespace

TEST(StationWebSource, ADaysRecordGivesItsShotsMissedSlotsAndAskedShotsInOrder) {
    CTempFolder folder;
    ASSERT_EQ(system(("mkdir -p " + folder.Path() + "/2027/01/04").c_str()), 0);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // record before the source reads it.
    std::ofstream(folder / "2027/01/04/" + CStationRecord::NameFor({2027, 1, 4}))
        << "shot,due,released,saved,files,outcome\n"
        << "start," << Time(8, 0) << ",,,,station s.toml: 1 window today\n"
        << "1," << Time(8, 0) << "," << Time(8, 0) << ",,IMG_0001,\"released, on its way\"\n"
        << "1," << Time(8, 0) << "," << Time(8, 0) << "," << Time(8, 1) << ",IMG_0001.jpg,saved\n"
        << "missed," << Time(8, 2) << ",,,,missed: USB connection to camera lost.\n"
        << "asked," << Time(8, 3) << "," << Time(8, 3) << "," << Time(8, 3)
        << ",IMG_0002.jpg,saved\n"
        << "2," << Time(8, 4) << "," << Time(8, 4) << ",,,not saved: paused\n";
    CStationFile file;
    file.strFolder = folder.Path();
    const CStationWebSource source(file);
    const std::optional<std::vector<CWebShot>> shots = source.Shots("2027-01-04");
    ASSERT_TRUE(shots);
    // Six lines make four shots: "start" gives none, and the two lines of shot 1 fold into one.
    ASSERT_EQ(shots->size(), 4u);
    // The later, saved line wins over the released one, which named the file without its
    // extension.
    EXPECT_EQ((*shots)[0].files, std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_EQ((*shots)[0].strFolder, "2027/01/04");
    EXPECT_FALSE((*shots)[0].bOnDemand);
    EXPECT_EQ((*shots)[1].strOutcome, "missed: USB connection to camera lost.");
    // An empty released column reads as 0.
    EXPECT_EQ((*shots)[1].tReleased, 0);
    EXPECT_TRUE((*shots)[2].bOnDemand) << "the asked line";
    EXPECT_EQ((*shots)[2].files, std::vector<std::string>{"IMG_0002.jpg"});
    EXPECT_EQ((*shots)[3].strOutcome, "not saved: paused");
    // No picture exists on disk here, so the answer rests on the names in that day's record.
    EXPECT_EQ(source.PicturePath("2027-01-04", "IMG_0002.jpg"), "2027/01/04/IMG_0002.jpg");
    EXPECT_EQ(source.PicturePath("2027-01-04", "IMG_0003.jpg"), std::nullopt);
    EXPECT_EQ(source.PicturePath("2027-01-05", "IMG_0001.jpg"), std::nullopt);
    // A day without a record gives no list at all, which differs from an empty list.
    EXPECT_EQ(source.Shots("2027-01-05"), std::nullopt);
}

TEST(StationWebSource, TheStatusInWords) {
    CStationStatus status;
    status.bRunning = true;
    status.bConnected = true;
    status.nWindow = 2;
    status.strCamera = "PowerShot G2";
    const struct {
        std::function<void(CStationStatus&)> change;
        // Low storage and a stopped station share the word "stopped"; only the sentence tells them
        // apart.
        const char* word;
        const char* words;
    } cases[] = {
        {[](CStationStatus&) {}, "shooting", "Shooting in window 2 with the PowerShot G2"},
        {[](CStationStatus& s) {
             s.bConnected = false, s.strConnection = "not connected: no camera";
         },
         "waiting", "waiting for the camera (not connected: no camera)"},
        {[](CStationStatus& s) { s.nWindow = 0; }, "idle", "Outside the shooting windows"},
        {[](CStationStatus& s) { s.bPaused = true; }, "paused", "Paused from the web page"},
        {[](CStationStatus& s) { s.strStorage = "1.2GB free, below keep_free 2GB"; }, "stopped",
         "Not shooting: 1.2GB free"},
        {[](CStationStatus& s) { s.bRunning = false, s.strConnection = "the station stopped"; },
         "stopped", "The station is not running (the station stopped)"},
    };
    for (const auto& c : cases) {
        // Each case changes a fresh copy, so no change leaks into the next one.
        CStationStatus changed = status;
        c.change(changed);
        EXPECT_EQ(StationStateWord(changed), c.word);
        EXPECT_NE(StationStatusSentence(changed).find(c.words), std::string::npos)
            << StationStatusSentence(changed);
    }
}
