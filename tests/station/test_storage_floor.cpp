// The removal of the oldest days' pictures, called again and again as a
// disk that stays full calls it at every shot: however many each call
// takes, together they remove what one call removes, in the same order,
// and only the station's own pictures of earlier days.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "station/CStationRecord.h"
#include "station/StorageFloor.h"
#include "support/CTempFolder.h"
#include "timelapse/SequenceRecordText.h"

namespace {

const platform::CLocalDate kToday{2027, 1, 4};

struct CDayShot {
    std::vector<std::string> files;  // none: a missed shot
};

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// A day's folder with its pictures and, unless `withRecord` is false, its
// record naming them as saved.
std::string MakeDay(const CTempFolder& folder, const platform::CLocalDate& date,
                    const std::vector<CDayShot>& shots, bool withRecord = true) {
    char relative[16];
    std::snprintf(relative, sizeof relative, "%04d/%02d/%02d", date.nYear, date.nMonth, date.nDay);
    const std::string path = folder / relative;
    ::mkdir((folder / std::string(relative, 4)).c_str(), 0755);
    ::mkdir((folder / std::string(relative, 7)).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
    std::ofstream record;
    if (withRecord) record.open(path + "/" + CStationRecord::NameFor(date));
    record << kSequenceRecordHeader << "\n";
    int number = 0;
    for (const CDayShot& day : shots) {
        CRecordedShot shot;
        shot.nShot = ++number;
        shot.tDue = shot.tReleased = 1798934400 + number * 60;
        shot.files = day.files;
        shot.tSaved = day.files.empty() ? 0 : shot.tDue + 2;
        shot.strOutcome = day.files.empty() ? "missed: not connected to camera" : "saved";
        if (day.files.empty()) shot.tReleased = 0;
        record << FormatShotRow(shot) << "\n";
        for (const std::string& file : day.files) Touch(path + "/" + file);
    }
    return path;
}

// The tree: two earlier days of its own (one with a raw beside its JPEG, a
// missed shot, a file it did not write), a day without a record, today.
struct CTree {
    CTempFolder folder;
    std::string first, second, noRecord, today;
    CTree() {
        first = MakeDay(folder, {2027, 1, 1},
                        {{{"IMG_0001.jpg"}}, {{"IMG_0002.jpg", "IMG_0002.crw"}}, {{}}});
        Touch(first + "/notes.txt");
        second = MakeDay(folder, {2027, 1, 2}, {{{"IMG_0001.jpg"}}, {{"IMG_0002.jpg"}}});
        noRecord = MakeDay(folder, {2027, 1, 3}, {{{"IMG_0001.jpg"}}}, false);
        today = MakeDay(folder, kToday, {{{"IMG_0001.jpg"}}});
    }
};

const std::vector<std::string> kAllInOrder = {"2027/01/01/IMG_0001.jpg", "2027/01/01/IMG_0002.jpg",
                                              "2027/01/01/IMG_0002.crw", "2027/01/02/IMG_0001.jpg",
                                              "2027/01/02/IMG_0002.jpg"};

// Calls the removal until a call removes nothing, each call taking at most
// `step` pictures; what was removed, in order.
std::vector<std::string> RemoveInSteps(const CTree& tree, CRemovalCursor& cursor, size_t step) {
    std::vector<std::string> removed;
    for (int call = 0; call < 100; ++call) {
        const size_t before = removed.size();
        const int count = RemoveOldestPictures(
            tree.folder / "", kToday, cursor, [&] { return removed.size() - before >= step; },
            [&](const std::string& path) { removed.push_back(path); },
            [](const std::string& text) { ADD_FAILURE() << text; });
        EXPECT_EQ(size_t(count), removed.size() - before);
        if (count == 0) break;
    }
    return removed;
}

TEST(StorageFloor, RemovalsCallAfterCallTakeWhatOneCallTakesInItsOrder) {
    for (size_t step : {size_t(1), size_t(2), size_t(3), size_t(100)}) {
        SCOPED_TRACE("at most " + std::to_string(step) + " a call");
        CTree tree;
        CRemovalCursor cursor;
        EXPECT_EQ(RemoveInSteps(tree, cursor, step), kAllInOrder);
        for (const std::string& path : kAllInOrder)
            EXPECT_FALSE(CTempFolder::FileExists(tree.folder / path)) << path;
        // Nothing else: not a file it did not write, not a day without its
        // record, not a record, not today's picture.
        EXPECT_TRUE(CTempFolder::FileExists(tree.first + "/notes.txt"));
        EXPECT_TRUE(CTempFolder::FileExists(tree.noRecord + "/IMG_0001.jpg"));
        EXPECT_TRUE(
            CTempFolder::FileExists(tree.first + "/" + CStationRecord::NameFor({2027, 1, 1})));
        EXPECT_TRUE(CTempFolder::FileExists(tree.today + "/IMG_0001.jpg"));
    }
}

// An emptied day is not walked again in the same run (the cursor is past
// it), so a disk that stays full does not read every old record at every
// shot; a new run (a fresh cursor) walks from the oldest day again.
TEST(StorageFloor, AnEmptiedDayIsNotWalkedAgainInTheSameRun) {
    CTree tree;
    CRemovalCursor cursor;
    ASSERT_EQ(RemoveInSteps(tree, cursor, 1), kAllInOrder);
    Touch(tree.first + "/IMG_0001.jpg");
    EXPECT_TRUE(RemoveInSteps(tree, cursor, 1).empty());
    CRemovalCursor fresh;
    EXPECT_EQ(RemoveInSteps(tree, fresh, 1), std::vector<std::string>{"2027/01/01/IMG_0001.jpg"});
}

}  // namespace
