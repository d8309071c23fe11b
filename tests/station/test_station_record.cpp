// A station day read back: which shots may have left their picture on the
// camera's card (released, not saved, not fetched since), and a shot saved
// late counted as saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "station/CStationRecord.h"
#include "support/CTempFolder.h"

namespace {

constexpr const char* kHeader = "shot,due,released,saved,files,outcome\n";
constexpr const char* kT = "2027-01-04T07:45:00+01:00";

std::string Line(int shot, const std::string& saved, const std::string& files,
                 const std::string& outcome) {
    return std::to_string(shot) + "," + kT + "," + kT + "," + saved + "," + files + "," + outcome +
           "\n";
}

struct CUnfetchedCase {
    const char* name;
    std::string lines;
    int nUnfetched;          // -1: none
    const char* releasedAs;  // the name its release gave
};

TEST(StationRecord, ShotsWhosePicturesMayStillBeOnTheCard) {
    const std::string released = Line(1, "", "IMG_0004", "\"released, on its way\"");
    const CUnfetchedCase cases[] = {
        {"cut on its way", released + Line(1, "", "", "not saved: USB connection to camera lost."),
         1, "IMG_0004"},
        {"cut before it was on its way",
         Line(1, "", "", "not saved: USB connection to camera lost."), 1, ""},
        {"saved", released + Line(1, kT, "IMG_0004.jpg", "saved"), -1, ""},
        {"held back: paused", Line(1, "", "", "not saved: paused"), -1, ""},
        {"held back: a full disk",
         Line(1, "", "", "\"not saved: the disk is below keep_free (1MB free, 2MB kept free)\""),
         -1, ""},
        {"fetched late",
         released + Line(1, "", "", "not saved: USB connection to camera lost.") +
             Line(1, kT, "IMG_0005.jpg",
                  "saved late (fetched from the card after the connection came back)"),
         -1, ""},
    };
    CTempFolder folder;
    for (const CUnfetchedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "Station-20270104.csv";
        std::ofstream(path, std::ios::trunc) << kHeader << c.lines;
        CStationDay day;
        std::string error;
        ASSERT_TRUE(CStationRecord::Read(path, &day, &error)) << error;
        if (c.nUnfetched < 0) {
            EXPECT_TRUE(day.unfetched.empty());
        } else {
            ASSERT_EQ(day.unfetched.size(), 1u);
            EXPECT_EQ(day.unfetched[0].nShot, c.nUnfetched);
            EXPECT_EQ(day.unfetched[0].files.empty() ? "" : day.unfetched[0].files[0],
                      c.releasedAs);
        }
        // A shot's lines stand for one shot.
        EXPECT_EQ(day.shots.size(), 1u);
    }
}

// A shot a stop caught on its way is settled at the resumption and is one
// whose picture may be on the card; its late line counts it as saved.
TEST(StationRecord, AShotSettledOnResumeMayBeFetchedAndThenCountsAsSaved) {
    CTempFolder folder;
    const std::string path = folder / "Station-20270104.csv";
    std::ofstream(path) << kHeader << "start," << kT << ",,,,station\n"
                        << Line(1, "", "IMG_0001", "\"released, on its way\"");
    CStationRecord record;
    std::string error;
    ASSERT_TRUE(record.Open(path, 1800000000, "station", &error)) << error;
    ASSERT_EQ(record.Day().unfetched.size(), 1u);
    EXPECT_EQ(record.Day().unfetched[0].files, std::vector<std::string>{"IMG_0001"});
    EXPECT_EQ(record.Day().nFailed, 1);
    CRecordedShot late = record.Day().unfetched[0];
    late.tSaved = late.tReleased + 60;
    late.files = {"IMG_0001.jpg"};
    late.strOutcome = CStationRecord::kSavedLate;
    record.SavedLate(late);
    EXPECT_TRUE(record.Day().unfetched.empty());
    EXPECT_EQ(record.Day().nSaved, 1);
    EXPECT_EQ(record.Day().nFailed, 0);
    record.Close();
    CStationDay day;
    ASSERT_TRUE(CStationRecord::Read(path, &day, &error)) << error;
    EXPECT_TRUE(day.unfetched.empty());
    ASSERT_EQ(day.shots.size(), 1u);
    EXPECT_EQ(day.shots.back().files, std::vector<std::string>{"IMG_0001.jpg"});
    // Started again, the day counts it as saved.
    ASSERT_TRUE(record.Open(path, 1800000100, "station", &error)) << error;
    EXPECT_EQ(record.Day().nSaved, 1);
    EXPECT_EQ(record.Day().nFailed, 0);
    EXPECT_TRUE(record.Day().unfetched.empty());
}

}  // namespace
