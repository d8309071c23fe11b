// A shot's file is written on a thread of its own while the window's thread
// decodes and shows the same bytes: the write is under way while the
// picture is shown, "Saved image" is said only once the picture is whole on
// disk under its name, and a full or read-only disk is reported as before,
// with nothing under a picture name.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "CameraLinkFixture.h"
#include "platform/UserPath.h"
#include "support/CSmallDisk.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> HostEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Watches the folder of the shot it is told about. When asked, it holds
// the first picture shown until the picture's file appears in the folder
// (with a deadline no working program comes near), which only a write
// running beside the display can make happen. When "Saved image" is said it
// notes what the folder holds and what is under the picture's name.
class CWatchingOwner : public CRecordingOwner {
public:
    void Watch(const std::string& folder, const std::string& picture, bool waitWhileShown) {
        strFolder = folder;
        strPicture = picture;
        bWaitWhileShown = waitWhileShown;
        bWriteSeenWhileShown = false;
        entriesWhenSaved.clear();
        bytesWhenSaved.clear();
        messageBox.boxes.clear();
        nPictures = 0;
    }
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override {
        if (std::exchange(bWaitWhileShown, false)) bWriteSeenWhileShown = WaitForTheFile();
        CRecordingOwner::ShowPicture(std::move(picture), histogram);
    }
    void SetStatusText(const std::string& text) override {
        if (text == "Transfering image ...." && onTransfer) std::exchange(onTransfer, nullptr)();
        if (StartsWith(text, "Saved image ")) {
            entriesWhenSaved = HostEntries(strFolder);
            bytesWhenSaved = CTestEnvironment::ReadFile(strFolder + "/" + strPicture);
        }
        CRecordingOwner::SetStatusText(text);
    }

    std::function<void()> onTransfer;  // run once, as the transfer starts

    bool bWriteSeenWhileShown = false;
    std::vector<std::string> entriesWhenSaved;
    std::string bytesWhenSaved;

private:
    std::string strFolder;   // host folder
    std::string strPicture;  // the picture's file name in it
    bool bWaitWhileShown = false;

    bool WaitForTheFile() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : HostEntries(strFolder))
                if (StartsWith(name, strPicture)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

class OverlappedSaveTest : public CameraLinkFixtureOf<CWatchingOwner> {
protected:
    // Releases a shot of `sizeQuality` into `folder` (a host folder in the
    // home folder) and pumps it to its end; returns its stem.
    std::string ShootInto(const std::string& folder, int sizeQuality, const char* extension,
                          bool waitWhileShown) {
        naming.m_strBaseDirectory = "C:\\" + fs::path(folder).filename().string();
        naming.m_bYearSubDir = naming.m_bMonthSubDir = naming.m_bDaySubDir = 0;
        owner.Watch(folder, fs::path(Host(GetNextImageName(naming, "") + extension)).filename(),
                    waitWhileShown);
        const size_t before = owner.finished.size();
        const std::string stem = Release(sizeQuality);
        EXPECT_TRUE(owner.PumpUntilFinished(before + 1)) << "the shot never finished";
        return stem;
    }
};

TEST_F(OverlappedSaveTest, TheFileIsWrittenWhileShownAndSavedOnlyOnceWholeOnDisk) {
    struct Case {
        int sizeQuality;
        const char* extension;
    };
    for (const Case& c : {Case{kLargeFine, "jpg"}, Case{kRaw, "crw"}}) {
        SCOPED_TRACE(c.extension);
        const std::string folder = env.Home() + "/Shots-" + c.extension;
        fs::create_directories(folder);
        Connect();
        const std::string stem = ShootInto(folder, c.sizeQuality, c.extension, true);
        const std::string name = stem + c.extension;

        EXPECT_TRUE(owner.bWriteSeenWhileShown) << "the file was only written after the display";
        EXPECT_EQ(owner.nPictures, 1);
        EXPECT_EQ(owner.finished.back().strError, "");
        EXPECT_TRUE(
            StartsWith(owner.LastStatus(), "Saved image " + platform::ToUserPath(name) + ", "));
        EXPECT_EQ(owner.entriesWhenSaved,
                  std::vector<std::string>{"IMG_0001." + std::string(c.extension)})
            << "no temporary left beside it, and a raw shot's thumbnail comes after";
        const std::string saved = CTestEnvironment::ReadFile(Host(name));
        ASSERT_GT(saved.size(), 100000u);
        EXPECT_EQ(owner.bytesWhenSaved, saved) << "the whole picture was there when it was said";
        link.reset();
    }
}

// A disk that fills, or turns read-only, while the picture is on its way:
// the same box as always, the picture still shown, never "Saved image", and
// nothing under the picture's name.
TEST_F(OverlappedSaveTest, AFullOrReadOnlyDiskIsReportedAndLeavesNoPicture) {
    struct Case {
        const char* name;
        size_t diskBytes;
        bool readOnly;
        const char* text;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"full", 64 * 1024, false, "Error: disk full\n", {"IMG_0001.jpg.partial"}},
        {"read-only", 16 * 1024 * 1024, true, "Error: unable to write image to disk\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = env.Home() + "/small-" + (c.readOnly ? "ro" : "full");
        CSmallDisk disk(folder, c.diskBytes);
        if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
        if (c.readOnly) owner.onTransfer = [&] { ASSERT_TRUE(disk.MakeReadOnly()); };
        Connect();
        const std::string stem = ShootInto(folder, kLargeFine, "jpg", false);

        ASSERT_EQ(owner.messageBox.boxes.size(), 1u);
        EXPECT_EQ(owner.messageBox.boxes[0].strText, c.text);
        EXPECT_EQ(owner.messageBox.boxes[0].strCaption, "Exception Error");
        EXPECT_EQ(owner.finished.back().strError, c.text);
        EXPECT_EQ(owner.LastStatus(), "Release mode.");
        EXPECT_EQ(owner.nPictures, 1) << "the picture is shown all the same";
        EXPECT_TRUE(owner.entriesWhenSaved.empty()) << "\"Saved image\" was said";
        EXPECT_EQ(HostEntries(folder), c.left);
        EXPECT_EQ(stem, "C:\\" + fs::path(folder).filename().string() + "\\IMG_0001.");
        link.reset();
    }
}

}  // namespace
