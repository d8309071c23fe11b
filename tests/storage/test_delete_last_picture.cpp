/*
 * Checks that deleting the last picture asks first, removes the file and a raw picture's
 * thumbnail, and reports how it ended. Each test puts files where D:\Shots leads and passes a
 * recording message box that answers in the user's place. It then compares the returned outcome
 * with the boxes shown, the status text or the files left on disk.
 */
#include <sys/stat.h>

#include <vector>

#include "StorageFixture.h"
#include "storage/DeleteLastPicture.h"
#include "support/CRecordingMessageBox.h"

namespace {

// The shared recording box, answering Yes/No boxes with `answer`.
CRecordingMessageBox BoxAnswering(platform::MbAnswer answer) {
    CRecordingMessageBox box;
    box.answer = answer;
    return box;
}

// SetUp links D: to m_drive, so files made under Shots() are the ones a D:\Shots path reaches.
class DeleteLastPictureTest : public StorageFixture {
protected:
    std::filesystem::path Shots() const { return m_drive / "Shots"; }
    // D:\Shots as the texts name it: its host path.
    std::string HostShots() const { return Shots().string(); }
    // A starting value no deletion writes: finding it unchanged shows that the call left the
    // status alone.
    std::string m_strStatus = "before";
};

// Both an empty path and a path whose file is gone end before the question, so no box appears even
// though the box would say Yes.
TEST_F(DeleteLastPictureTest, NothingToDelete) {
    CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::Yes);
    EXPECT_EQ(DeleteLastPicture("", box, &m_strStatus), DeleteOutcome::kNothing);
    EXPECT_EQ(DeleteLastPicture("D:\\Shots\\IMG_0001.jpg", box, &m_strStatus),
              DeleteOutcome::kNothing);
    EXPECT_TRUE(box.boxes.empty());
    EXPECT_EQ(m_strStatus, "before");
}

TEST_F(DeleteLastPictureTest, AnsweringNoLeavesEverything) {
    Touch(Shots() / "IMG_0012.jpg");
    CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::No);
    EXPECT_EQ(DeleteLastPicture("D:\\Shots\\IMG_0012.jpg", box, &m_strStatus),
              DeleteOutcome::kDeclined);
    // Stops the test here if no box was shown, since the next lines index boxes[0].
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].strText,
              "Are you sure you wish to delete:\n" + HostShots() + "/IMG_0012.jpg");
    EXPECT_EQ(box.boxes[0].strCaption, "ShotLinker");
    EXPECT_EQ(box.boxes[0].buttons, platform::MbButtons::YesNo);
    EXPECT_TRUE(std::filesystem::exists(Shots() / "IMG_0012.jpg"));
    EXPECT_EQ(m_strStatus, "before");
}

// One row: the files to make, the one whose path is passed, and which must be gone or still there
// afterwards.
struct DeleteCase {
    const char* name;
    std::vector<std::string> files;
    const char* deleted;
    std::vector<std::string> wantGone;
    std::vector<std::string> wantKept;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

// Only a raw takes its .thm along: deleting IMG_0012.jpg leaves IMG_0012.thm, while deleting
// IMG_0012.crw removes it but spares IMG_0011.thm. The extension counts in either case, and a raw
// without a thumbnail still ends as deleted.
const DeleteCase kDeleteCases[] = {
    {"JpegAlone",
     {"IMG_0012.jpg", "IMG_0012.thm"},
     "IMG_0012.jpg",
     {"IMG_0012.jpg"},
     {"IMG_0012.thm"}},
    {"RawWithThumbnail",
     {"IMG_0012.crw", "IMG_0012.thm", "IMG_0011.thm"},
     "IMG_0012.crw",
     {"IMG_0012.crw", "IMG_0012.thm"},
     {"IMG_0011.thm"}},
    {"RawAnyCase",
     {"IMG_0012.CRW", "IMG_0012.thm"},
     "IMG_0012.CRW",
     {"IMG_0012.CRW", "IMG_0012.thm"},
     {}},
    {"RawWithoutThumbnail", {"IMG_0012.crw"}, "IMG_0012.crw", {"IMG_0012.crw"}, {}},
};

class DeleteFiles : public DeleteLastPictureTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteFiles, YesDeletesPictureAndCompanion) {
    const DeleteCase& c = GetParam();
    for (const std::string& name : c.files) Touch(Shots() / name);
    const std::string path = std::string("D:\\Shots\\") + c.deleted;
    CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::Yes);

    EXPECT_EQ(DeleteLastPicture(path, box, &m_strStatus), DeleteOutcome::kDeleted);
    EXPECT_EQ(m_strStatus, "Deleted " + HostShots() + "/" + c.deleted);
    EXPECT_EQ(box.boxes.size(), 1u);  // the question only
    for (const std::string& name : c.wantGone)
        EXPECT_FALSE(std::filesystem::exists(Shots() / name)) << name;
    for (const std::string& name : c.wantKept)
        EXPECT_TRUE(std::filesystem::exists(Shots() / name)) << name;
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, DeleteFiles, testing::ValuesIn(kDeleteCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeleteLastPictureTest, FailureIsShownAndChangesNothing) {
    // A folder in place of the file: it exists but cannot be deleted as one.
    std::filesystem::create_directories(Shots() / "IMG_0012.jpg");
    CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::Yes);
    EXPECT_EQ(DeleteLastPicture("D:\\Shots\\IMG_0012.jpg", box, &m_strStatus),
              DeleteOutcome::kFailed);
    // The question comes first and the error second, so boxes[1] below is the error.
    ASSERT_EQ(box.boxes.size(), 2u);
    EXPECT_EQ(box.boxes[1].strText, "Error deleting file: " + HostShots() + "/IMG_0012.jpg");
    EXPECT_EQ(box.boxes[1].strCaption, "Error");
    EXPECT_EQ(box.boxes[1].icon, platform::MbIcon::Stop);
    EXPECT_EQ(box.boxes[1].buttons, platform::MbButtons::Ok);
    EXPECT_EQ(m_strStatus, "before");
    EXPECT_TRUE(std::filesystem::exists(Shots() / "IMG_0012.jpg"));
}

TEST_F(DeleteLastPictureTest, ReadOnlyFolder) {
    // Removing a file needs write permission on its folder, which root would get past. The files
    // are made before chmod, because afterwards the folder takes no new ones.
    RunUnprivileged(m_root, [&] {
        Touch(Shots() / "IMG_0012.crw");
        Touch(Shots() / "IMG_0012.thm");
        ASSERT_EQ(chmod(Shots().c_str(), S_IRUSR | S_IXUSR), 0);
        CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::Yes);
        EXPECT_EQ(DeleteLastPicture("D:\\Shots\\IMG_0012.crw", box, &m_strStatus),
                  DeleteOutcome::kFailed);
        EXPECT_TRUE(std::filesystem::exists(Shots() / "IMG_0012.thm"));
    });
}

// A null status pointer is accepted, and the picture is deleted all the same.
TEST_F(DeleteLastPictureTest, StatusTextIsOptional) {
    Touch(Shots() / "IMG_0001.jpg");
    CRecordingMessageBox box = BoxAnswering(platform::MbAnswer::Yes);
    EXPECT_EQ(DeleteLastPicture("D:\\Shots\\IMG_0001.jpg", box, nullptr), DeleteOutcome::kDeleted);
    EXPECT_FALSE(std::filesystem::exists(Shots() / "IMG_0001.jpg"));
}

}  // namespace
