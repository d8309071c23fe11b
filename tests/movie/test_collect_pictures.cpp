// Which pictures the sources name, in which order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "movie/CollectMoviePictures.h"
#include "support/CTempFolder.h"
#include "timelapse/SequenceRecordText.h"

namespace fs = std::filesystem;

namespace {

// Makes the parent folders as needed. The content is a bare "x", which no decoder would take, so
// the lists expected in these tests rest on names and places, not on what is in the files.
void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

// A failure comes back as the single entry "failed", which no path below a temporary folder can
// equal. That keeps it apart from an empty list, which means success without pictures.
std::vector<std::string> Collected(const std::vector<std::string>& sources, std::string* error) {
    std::vector<CMoviePicture> pictures;
    if (!CollectMoviePictures(sources, &pictures, error)) return {"failed"};
    std::vector<std::string> paths;
    for (const CMoviePicture& picture : pictures) paths.push_back(picture.path);
    return paths;
}

// Times hang on the release: a shot released at 1797625811 was due at 1797625810 and, if its
// outcome is "saved", saved at 1797625813. With any other outcome the save time is 0.
CRecordedShot Shot(int n, std::time_t released, std::vector<std::string> files,
                   const std::string& outcome) {
    CRecordedShot shot;
    shot.nShot = n;
    shot.tDue = released - 1;
    shot.tReleased = released;
    shot.tSaved = outcome == "saved" ? released + 2 : 0;
    shot.files = std::move(files);
    shot.strOutcome = outcome;
    return shot;
}

TEST(CollectMoviePictures, ARecordGivesItsSavedShotsInShotOrder) {
    CTempFolder folder;
    const std::string record = folder / "TimeLapse-20261218-203010.csv";
    {
        // The inner block closes the stream, so that the rows are on disk before the record is
        // read.
        std::ofstream out(record);
        out << kSequenceRecordHeader << "\n" << FormatStartRow({1797625810, 6, 30}) << "\n";
        // A shot on its way, then saved; a raw shot; a missed one; one not
        // saved; a shot whose line a crash cut short; a JPEG shot.
        CRecordedShot onItsWay = Shot(1, 1797625811, {"IMG_0001"}, CRecordedShot::kOnItsWay);
        out << FormatShotRow(onItsWay) << "\n";
        // The same shot number as the row before, now with the full file name; the two rows
        // together must give one picture.
        out << FormatShotRow(Shot(1, 1797625811, {"IMG_0001.jpg"}, "saved")) << "\n";
        // Both files belong to one shot. The .crw is the picture expected, although the .thm is
        // named first.
        out << FormatShotRow(Shot(2, 1797625841, {"IMG_0002.thm", "IMG_0002.crw"}, "saved"))
            << "\n";
        CRecordedShot missed = Shot(3, 0, {}, "missed: not connected to camera");
        // Shot sets the due time to one second before the release, which is -1 for a release of 0,
        // so a missed shot needs its own.
        missed.tDue = 1797625870;
        out << FormatShotRow(missed) << "\n";
        out << FormatShotRow(Shot(4, 1797625901, {}, "not saved: the disk is full")) << "\n";
        out << FormatShotRow(Shot(5, 1797625931, {"sub/IMG_0005.JPG"}, "saved")) << "\n";
        // The row stops inside its third field and has no line end. It must neither count as a
        // shot nor make the whole record fail.
        out << "6,2026-12-18T20:33:10+00:00,2026-12-18T20:3";
    }
    std::vector<CMoviePicture> pictures;
    std::string error;
    ASSERT_TRUE(CollectMoviePictures({record}, &pictures, &error)) << error;
    ASSERT_EQ(pictures.size(), 3u);
    // File names in a record are relative to the record's own folder, including the one with a
    // subfolder in it.
    EXPECT_EQ(pictures[0].path, folder / "IMG_0001.jpg");
    EXPECT_EQ(pictures[1].path, folder / "IMG_0002.crw");
    EXPECT_EQ(pictures[2].path, folder / "sub/IMG_0005.JPG");
    EXPECT_TRUE(pictures[0].bTimeKnown);
    // The time taken is the release, 1797625811, not the due time a second earlier nor the save
    // time two seconds later.
    EXPECT_EQ(pictures[0].tTaken, 1797625811);
    EXPECT_EQ(pictures[2].tTaken, 1797625931);
}

TEST(CollectMoviePictures, AFolderGivesItsPicturesBelowEveryLevelInPathOrder) {
    CTempFolder folder;
    const std::string base = folder / "V1Azudar";
    // Ten files in no useful order, of which five are pictures to take. The .thm gives way to the
    // .crw beside it, and .hidden/IMG_0001.jpg has a picture's name, so only its folder rules it
    // out.
    for (const char* name :
         {"2026/12/IMG_0002.jpg", "2026/12/IMG_0001.JPG", "2026/12/IMG_0003.crw",
          "2026/12/IMG_0003.thm", "2026/12/TimeLapse-20261218-203010.csv", "2026/11/IMG_0009.jpeg",
          "2026/12/.IMG_0004.jpg.partial-abc123", "2026/12/.hidden/IMG_0001.jpg",
          "2026/12/notes.txt", "2027/01/IMG_0001.jpg"})
        Touch(base + "/" + name);
    std::string error;
    EXPECT_EQ(
        Collected({base}, &error),
        (std::vector<std::string>{base + "/2026/11/IMG_0009.jpeg", base + "/2026/12/IMG_0001.JPG",
                                  base + "/2026/12/IMG_0002.jpg", base + "/2026/12/IMG_0003.crw",
                                  base + "/2027/01/IMG_0001.jpg"}));
}

TEST(CollectMoviePictures, FilesComeAsGivenAndSourcesAfterEachOther) {
    CTempFolder folder;
    Touch(folder / "b.jpg");
    Touch(folder / "a.jpg");
    Touch(folder / "day/IMG_0001.jpg");
    Touch(folder / "whatever.png");  // named, so taken: the decoder judges it
    std::string error;
    // b.jpg stays ahead of a.jpg: named files are not sorted, and a folder's pictures stand where
    // the folder was named.
    EXPECT_EQ(
        Collected({folder / "b.jpg", folder / "day", folder / "a.jpg", folder / "whatever.png"},
                  &error),
        (std::vector<std::string>{folder / "b.jpg", folder / "day/IMG_0001.jpg", folder / "a.jpg",
                                  folder / "whatever.png"}));
}

TEST(CollectMoviePictures, AStationDaysRecordGivesItsSavedShots) {
    CTempFolder folder;
    const std::string record = folder / "Station-20270104.csv";
    // The stream is a temporary, closed at the end of this statement, so the record is complete
    // when it is read. Rows whose first field is a word, such as camera or resumed, stand between
    // the numbered shots and must be passed over. The quotes keep the comma in "released, on its
    // way" from splitting the field.
    std::ofstream(record)
        << kSequenceRecordHeader << "\n"
        << "start,2027-01-04T07:45:00+01:00,,,,station /etc/station.toml: 2 windows today\n"
        << "1,2027-01-04T07:45:00+01:00,2027-01-04T07:45:01+01:00,,IMG_0001,\"released, on its "
           "way\"\n"
        << "1,2027-01-04T07:45:00+01:00,2027-01-04T07:45:01+01:00,2027-01-04T07:45:04+01:00,"
           "IMG_0001.jpg,saved\n"
        << "camera,2027-01-04T07:46:30+01:00,,,,reset the USB device /dev/bus/usb/001/005\n"
        << "missed,2027-01-04T07:46:00+01:00,,,,missed: not connected to camera\n"
        << "resumed,2027-01-04T08:00:00+01:00,,,,from shot 2\n"
        << "2,2027-01-04T08:00:00+01:00,2027-01-04T08:00:01+01:00,2027-01-04T08:00:03+01:00,"
           "IMG_0002.jpg,saved\n"
        << "end,2027-01-04T17:00:00+01:00,,,,the day ended\n";
    std::string error;
    EXPECT_EQ(Collected({record}, &error),
              (std::vector<std::string>{folder / "IMG_0001.jpg", folder / "IMG_0002.jpg"}))
        << error;
}

TEST(CollectMoviePictures, ASourceThatIsNotThereIsAnErrorAnEmptyRecordIsNone) {
    CTempFolder folder;
    std::string error;
    EXPECT_EQ(Collected({folder / "missing.csv"}, &error), std::vector<std::string>{"failed"});
    EXPECT_EQ(error, folder / "missing.csv" + ": No such file or directory");
    // A record without a single shot line gives no pictures, not an error.
    const std::string empty = folder / "empty.csv";
    std::ofstream(empty) << kSequenceRecordHeader << "\n";
    // An empty list, not "failed", is what tells success here; the error text may still be the one
    // from the call above.
    EXPECT_EQ(Collected({empty}, &error), std::vector<std::string>{});
}

}  // namespace
