/*
 * Checks the free-space text of a base folder in three ways. Scripted answers cover each wording,
 * including the fallback from the first query to the older one. The same script records which root
 * was asked about, to test how a folder is reduced to its nearest existing one. Last, the
 * platform's own queries run on the fixture's drives, where the amount is unknown and so only the
 * form of the text is tested.
 */
#include <cctype>

#include "StorageFixture.h"
#include "platform/FileSystem.h"
#include "storage/UpdateDiskSpaceText.h"

namespace {

// Answers the two queries as a system might, and records the roots asked.
class CScriptedQuery : public IDiskSpaceQuery {
public:
    bool bExOk = true;
    uint64_t nFreeBytes = 0;
    uint32_t nExError = 0;
    bool bOlderOk = true;
    // The defaults make a cluster of 8 * 512 = 4096 bytes, so a case has to give no more than the
    // number of free clusters.
    uint32_t nSectorsPerCluster = 8, nBytesPerSector = 512, nFreeClusters = 0;
    // Mutable because the query methods are const, yet the test reads the recorded root after the
    // call.
    mutable std::string strRootAsked;

    bool FreeBytesForUser(const std::string& root, uint64_t* freeBytes,
                          uint32_t* error) const override {
        // The root is recorded whether or not the query succeeds. After that just one output is
        // written, the error on failure or the byte count on success, and the other keeps the
        // caller's value.
        strRootAsked = root;
        if (!bExOk)
            *error = nExError;
        else
            *freeBytes = nFreeBytes;
        return bExOk;
    }
    bool FreeClusters(const std::string&, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                      uint32_t* freeClusters) const override {
        *sectorsPerCluster = nSectorsPerCluster;
        *bytesPerSector = nBytesPerSector;
        *freeClusters = nFreeClusters;
        return bOlderOk;
    }
};

CScriptedQuery Succeeding(uint64_t freeBytes) {
    CScriptedQuery query;
    query.nFreeBytes = freeBytes;
    return query;
}

// Makes the first query fail with the given code. The last two arguments matter when that code
// leads on to the older query.
CScriptedQuery Failing(uint32_t error, bool olderOk = false, uint32_t freeClusters = 0) {
    CScriptedQuery query;
    query.bExOk = false;
    query.nExError = error;
    query.bOlderOk = olderOk;
    query.nFreeClusters = freeClusters;
    return query;
}

struct TextCase {
    const char* name;
    CScriptedQuery query;
    const char* want;
};

// Listings and failures show the case by its name, not as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

const uint64_t kGB = uint64_t{1} << 30;

// Bytes are cut down to whole kilobytes first, so 1023 gives 0KB. Code 120 brings in the older
// query: 2,000,000 clusters * 4096 = 8,192,000,000 bytes, which needs 64 bits, and 8,000,000KB /
// 1024 = 7812.5 reads 7,812MB. The other codes never reach it, or their failing older query would
// give "Disk full?".
const TextCase kTextCases[] = {
    {"KiloBytes", Succeeding(512 * 1024), "512KB free"},
    {"MegaBytes", Succeeding(uint64_t{1234} << 20), "1,234MB free"},
    {"PartKiloBytesDropped", Succeeding(1023), "0KB free"},
    {"Past2TBStillRight", Succeeding(5 * 1024 * kGB), "5120GB free"},
    {"OlderQueryStandsIn", Failing(120, true, 25600), "100MB free"},  // 8 * 512 * 25600
    {"OlderQueryPast4GBDoesNotWrap", Failing(120, true, 2'000'000), "7,812MB free"},
    {"OlderQueryFailsToo", Failing(120, false), "Disk full?"},
    {"InvalidDrive", Failing(15), "Invalid drive"},
    {"InvalidName", Failing(123), "Invalid drive"},
    {"UnreachableShare", Failing(53), "Invalid drive"},
    {"OtherCode", Failing(5), "Error: 5"},
    {"PathNotFound", Failing(3), "Error: 3"},
};

class DiskSpaceText : public testing::TestWithParam<TextCase> {};

TEST_P(DiskSpaceText, FromTheQueriesAnswers) {
    EXPECT_EQ(UpdateDiskSpaceText("C:\\Images\\2001", GetParam().query), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Answers, DiskSpaceText, testing::ValuesIn(kTextCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The queries are asked about the base folder, or its nearest folder that
// exists; the drive when none of it does or it maps nowhere.
class DiskSpaceRootTest : public StorageFixture {};

TEST_F(DiskSpaceRootTest, TheFolderOrItsNearestExistingAncestor) {
    // Of the folders below C: that the cases name, just Images and Images\2001 are made. That is
    // why C:\Images\2002\12 climbs two levels to C:\Images, and C:\Nothing\Here all the way to the
    // drive.
    std::filesystem::create_directories(m_home / "Images" / "2001");
    platform::CDriveTable drives = platform::Drives();
    // M: is in the table but its host folder does not exist, unlike Q:, which is given no folder
    // here. Both are asked about as the bare drive.
    drives.Map('M', (m_root / "gone").string());
    platform::SetDrives(drives);
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Images\\2001", "C:\\Images\\2001"},
        {"C:\\Images\\2001\\", "C:\\Images\\2001"},
        {"C:\\Images\\2002\\12", "C:\\Images"},
        {"C:\\Nothing\\Here", "C:"},
        {"d:\\", "D:"},
        {"C:", "C:"},
        {"Q:\\Shots", "Q:"},  // a drive that maps nowhere
        {"M:\\Shots", "M:"},  // one whose folder is gone
        {"\\Images", ""},
        {"", ""},
        {"\\\\server\\share\\Images", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\server", "\\\\server\\"},
    };
    for (const auto& [base, want] : cases) {
        // A fresh query for each case, so that a root recorded earlier cannot pass for this one.
        // The text returned is of no interest here.
        CScriptedQuery query = Succeeding(0);
        UpdateDiskSpaceText(base, query);
        EXPECT_EQ(query.strRootAsked, want) << base;
    }
}

// "<digits, one comma or one decimal><KB|MB|GB> free", as FormatSize writes it.
bool IsFreeText(const std::string& text) {
    const std::string suffix = " free";
    // The shortest size is one digit and a two-letter unit, hence the 3. This also keeps the
    // subtractions below from going under zero.
    if (text.size() < suffix.size() + 3 || !text.ends_with(suffix)) return false;
    const std::string size = text.substr(0, text.size() - suffix.size());
    const std::string unit = size.substr(size.size() - 2);
    if (unit != "KB" && unit != "MB" && unit != "GB") return false;
    const std::string number = size.substr(0, size.size() - 2);
    int separators = 0;
    for (char c : number) {
        if (c == ',' || c == '.')
            ++separators;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // The emptiness test has to come before number[0]. Requiring a digit there turns away ",5KB"
    // and also a negative size.
    return !number.empty() && std::isdigit(static_cast<unsigned char>(number[0])) &&
           separators <= 1;
}

// The same texts through the platform's own queries.
class PlatformDiskSpaceText : public StorageFixture {};

TEST_F(PlatformDiskSpaceText, RealDrives) {
    // The last two bases name no drive, yet they still have to give a figure and not an error.
    for (const char* base : {"C:\\V1Azudar", "D:\\Shots\\2001", "", "\\Images"})
        EXPECT_TRUE(IsFreeText(UpdateDiskSpaceText(base))) << UpdateDiskSpaceText(base);
    EXPECT_EQ(UpdateDiskSpaceText("Q:\\Shots"), "Invalid drive");
    EXPECT_EQ(UpdateDiskSpaceText("1:\\Shots"), "Invalid drive");
    EXPECT_EQ(UpdateDiskSpaceText("\\\\server\\share\\Shots"), "Invalid drive");
}

TEST_F(PlatformDiskSpaceText, DriveFolderMissing) {
    platform::CDriveTable drives = platform::Drives();
    drives.Map('M', (m_root / "gone").string());
    platform::SetDrives(drives);
    // A mapped drive whose folder is gone passes the query's error code on, while the unmapped Q:
    // above reads "Invalid drive".
    EXPECT_EQ(UpdateDiskSpaceText("M:\\Shots"), "Error: 3");
}

}  // namespace
