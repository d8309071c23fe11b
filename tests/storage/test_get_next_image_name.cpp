/*
 * Checks which path the next picture gets: the date folders from the clock, then one more than the
 * highest number the target folder already holds. Tests place files through the host path and ask
 * by the drive path, so m_drive / "Shots" and D:\Shots have to be the same folder. The date has to
 * be set before the name is asked for. An empty extension gives a stem that ends in its point.
 */
#include <sys/stat.h>

#include <vector>

#include "StorageFixture.h"
#include "storage/GetNextImageName.h"

namespace {

class GetNextImageNameTest : public StorageFixture {
protected:
    // The next stem in D:\Shots (no date levels) with `files` in it.
    std::string NextIn(const std::vector<std::string>& files) {
        for (const std::string& name : files) Touch(m_drive / "Shots" / name);
        return GetNextImageName(Flat(), "");
    }

    // With all three date levels off, the result depends on the files in the folder alone and not
    // on the clock.
    static CNamingSettings Flat() {
        CNamingSettings settings;
        settings.m_strBaseDirectory = "D:\\Shots";
        settings.m_bYearSubDir = settings.m_bMonthSubDir = settings.m_bDaySubDir = 0;
        return settings;
    }
};

// The flags are ints because any nonzero value switches a level on: year 7 still gives \2001.
// Month and day are padded to two digits, and a backslash that ends the base is not doubled.
struct FolderCase {
    const char* base;
    int year, month, day;
    const char* want;
};

// On 15 July 2001.
const FolderCase kFolderCases[] = {
    {"D:\\Shots", 1, 1, 0, "D:\\Shots\\2001\\07\\IMG_0001."},
    {"D:\\Shots\\", 1, 1, 0, "D:\\Shots\\2001\\07\\IMG_0001."},
    {"D:\\Shots", 0, 0, 1, "D:\\Shots\\15\\IMG_0001."},
    {"D:\\Shots", 0, 0, 0, "D:\\Shots\\IMG_0001."},
    {"D:\\Shots", 1, 1, 1, "D:\\Shots\\2001\\07\\15\\IMG_0001."},
    {"D:\\Shots", 7, 0, 0, "D:\\Shots\\2001\\IMG_0001."},  // any nonzero flag
    {"", 1, 1, 0, "\\2001\\07\\IMG_0001."},
    {"\\\\server\\share", 1, 0, 0, "\\\\server\\share\\2001\\IMG_0001."},
    {"Q:\\Unmapped", 0, 0, 0, "Q:\\Unmapped\\IMG_0001."},
};

TEST_F(GetNextImageNameTest, FolderLayout) {
    SetDate(2001, 7, 15);
    for (const FolderCase& c : kFolderCases) {
        CNamingSettings settings;
        settings.m_strBaseDirectory = c.base;
        settings.m_bYearSubDir = c.year;
        settings.m_bMonthSubDir = c.month;
        settings.m_bDaySubDir = c.day;
        EXPECT_EQ(GetNextImageName(settings, ""), c.want) << "base " << c.base;
    }
}

// Pins the defaults: year and month folders on, day folder off. No date is set here, so the
// expected path relies on the date the fixture starts with.
TEST_F(GetNextImageNameTest, DefaultsOnThirdOfJanuary2001) {
    EXPECT_EQ(GetNextImageName(CNamingSettings{}, "jpg"), "C:\\V1Azudar\\2001\\01\\IMG_0001.jpg");
    EXPECT_FALSE(std::filesystem::exists(m_home / "V1Azudar"));  // nothing created
}

struct NumberCase {
    const char* name;
    std::vector<std::string> files;
    const char* wantStem;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.name;
}

// A four-character number field is read up to its first non-digit, so "12.j" counts as 12 while
// "abcd" and " 008" count as 0. A longer field counts when it is all digits, so "1234x" is passed
// over. The answer is the highest count plus one, padded to at least four digits. In the last row
// the 23-digit number is ignored, which leaves 1000000000000001 as the highest.
const NumberCase kNumberCases[] = {
    {"EmptyFolder", {}, "IMG_0001."},
    {"HighestPlusOne", {"IMG_0003.crw", "IMG_0003.thm", "IMG_0007.jpg"}, "IMG_0008."},
    {"GapsAreNotFilled", {"IMG_0003.crw", "IMG_0003.thm"}, "IMG_0004."},
    {"LettersCountAsZero", {"IMG_abcd.jpg"}, "IMG_0001."},
    {"LeadingDigitsOnly", {"IMG_12.j.jpg"}, "IMG_0013."},
    {"SpaceIsNoDigit", {"IMG_ 008.jpg"}, "IMG_0001."},
    {"AnyLetterCase", {"img_0005.JPG"}, "IMG_0006."},
    {"AnyThreeLetterExtension", {"IMG_0041.wav"}, "IMG_0042."},
    {"LongExtensionIgnored", {"IMG_0009.jpeg", "IMG_0002.jpg"}, "IMG_0003."},
    {"OtherNamesIgnored", {"DSC_0100.jpg", "IMG_0002.jpg.bak"}, "IMG_0001."},
    {"PartialFilesHoldTheirNumber", {"IMG_0002.jpg", "IMG_0005.crw.partial"}, "IMG_0006."},
    {"FilesOnTheirWayHoldTheirNumber", {"IMG_0001.jpg", "IMG_0007.jpg.tmp-4242-1"}, "IMG_0008."},
    {"MalformedTemporaryIgnored", {"IMG_0007.jpg.tmp-x-1", "IMG_0003.jpg.tmp-"}, "IMG_0001."},
    {"Past9999Widens", {"IMG_9999.jpg"}, "IMG_10000."},
    {"WidenedNumbersAreRead", {"IMG_9999.jpg", "IMG_10000.crw", "IMG_10000.thm"}, "IMG_10001."},
    {"WidenedNumberAlone", {"IMG_12345.jpg"}, "IMG_12346."},
    {"WidenedNeedsAllDigits", {"IMG_1234x.jpg", "IMG_12.345.jpg"}, "IMG_0001."},
    {"HugeNumberStaysFree",
     {"IMG_99999999999999999999999.jpg", "IMG_1000000000000001.jpg"},
     "IMG_1000000000000002."},
};

class NextNumber : public GetNextImageNameTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NextNumber, InFolder) {
    EXPECT_EQ(NextIn(GetParam().files), std::string("D:\\Shots\\") + GetParam().wantStem);
}

INSTANTIATE_TEST_SUITE_P(Files, NextNumber, testing::ValuesIn(kNumberCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GetNextImageNameTest, DeletingTheHighestGivesItsNumberBack) {
    EXPECT_EQ(NextIn({"IMG_0003.crw", "IMG_0003.thm", "IMG_0007.jpg"}), "D:\\Shots\\IMG_0008.");
    // The highest number left is 3, so the next is 4: the number is read from the folder at each
    // call, not from a counter kept between calls.
    std::filesystem::remove(m_drive / "Shots" / "IMG_0007.jpg");
    EXPECT_EQ(GetNextImageName(Flat(), "jpg"), "D:\\Shots\\IMG_0004.jpg");
}

TEST_F(GetNextImageNameTest, SameNameUntilAFileAppears) {
    const std::string first = GetNextImageName(Flat(), "jpg");
    // Asking reserves nothing, so two calls with no file made between them give the same name.
    EXPECT_EQ(GetNextImageName(Flat(), "jpg"), first);
    Touch(m_drive / "Shots" / "IMG_0001.jpg");
    EXPECT_EQ(GetNextImageName(Flat(), "jpg"), "D:\\Shots\\IMG_0002.jpg");
}

TEST_F(GetNextImageNameTest, PastMidnightANewDayFolder) {
    CNamingSettings settings = Flat();
    settings.m_bDaySubDir = 1;
    SetDate(2001, 1, 31);
    Touch(m_drive / "Shots" / "31" / "IMG_0004.jpg");
    EXPECT_EQ(GetNextImageName(settings, ""), "D:\\Shots\\31\\IMG_0005.");
    // One day after 31 January is 1 February. With the month level off the folder is just 01, and
    // its numbers start at 1 again whatever folder 31 holds.
    m_clock.Advance(24 * 60 * 60);
    EXPECT_EQ(GetNextImageName(settings, ""), "D:\\Shots\\01\\IMG_0001.");
}

// A folder that can be searched but not listed hides its names; the picture
// that holds the next number must still not be overwritten.
TEST_F(GetNextImageNameTest, UnlistableFolderNeverOverwrites) {
    // Root is not held back by a folder's permissions, so the body has to run without that
    // privilege. The files are made inside it as well, because chmod is allowed to the folder's
    // owner.
    RunUnprivileged(m_root, [&] {
        Touch(m_drive / "Shots" / "IMG_0001.jpg");
        Touch(m_drive / "Shots" / "IMG_0002.thm");
        // Write and search without read: a known name can still be looked up although the folder
        // cannot be listed. Number 2 is held by a .thm alone and must be passed over too, though a
        // .jpg is asked for.
        ASSERT_EQ(chmod((m_drive / "Shots").c_str(), S_IWUSR | S_IXUSR), 0);
        EXPECT_EQ(GetNextImageName(Flat(), "jpg"), "D:\\Shots\\IMG_0003.jpg");
    });
}

}  // namespace
