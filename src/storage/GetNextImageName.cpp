#include "storage/GetNextImageName.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/FileSystem.h"
#include "storage/PictureFileNames.h"

namespace {

// Every name that can carry an image number, whatever its extension.
constexpr const char* kListPattern = "IMG_*";
// The four-character field, read by its leading digits.
constexpr const char* kFourDigitPattern = "IMG_????.???";
// Names whose number was widened past four digits.
constexpr const char* kWideNumberPattern = "IMG_?????*.???";
constexpr size_t kPrefixLength = 4;  // "IMG_"
constexpr size_t kFieldLength = 4;
// Numbers are held below this so that one more never overflows.
constexpr uint64_t kNumberCeiling = 1'000'000'000'000'000ull;
constexpr const char* kCompanionExtensions[] = {"jpg", "crw", "thm"};

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

uint64_t AppendDigit(uint64_t number, char digit) {
    if (number >= kNumberCeiling / 10) return kNumberCeiling;
    return number * 10 + static_cast<uint64_t>(digit - '0');
}

// The leading digits of the field after IMG_; no leading digit reads as 0.
uint64_t FourCharacterNumber(const std::string& name) {
    uint64_t number = 0;
    for (size_t i = kPrefixLength; i < kPrefixLength + kFieldLength && IsDigit(name[i]); ++i)
        number = AppendDigit(number, name[i]);
    return number;
}

// IMG_ followed by five or more digits and a three-character extension;
// anything else between IMG_ and the extension gives 0.
uint64_t WideNumber(const std::string& name) {
    const size_t end = name.size() - 4;  // the extension's dot
    uint64_t number = 0;
    for (size_t i = kPrefixLength; i < end; ++i) {
        if (!IsDigit(name[i])) return 0;
        number = AppendDigit(number, name[i]);
    }
    return number;
}

uint64_t NumberOf(const std::string& name) {
    if (platform::WildcardMatch(kFourDigitPattern, name)) return FourCharacterNumber(name);
    if (platform::WildcardMatch(kWideNumberPattern, name)) return WideNumber(name);
    return 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string StemName(uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04llu.", static_cast<unsigned long long>(number));
    return name;
}

// Whether a picture of this number exists already: listed under any letter
// case, or present though the listing missed it (a folder that cannot be
// read but can be searched).
bool IsTaken(const std::string& folder, const std::string& stemName,
             const std::set<std::string>& listedLower) {
    for (const char* extension : kCompanionExtensions) {
        const std::string name = stemName + extension;
        if (listedLower.contains(Lower(name)) || platform::PathExists(folder + name) ||
            platform::PathExists(folder + PartialPictureName(name)))
            return true;
    }
    return false;
}

}  // namespace

std::string ImageFolder(const CNamingSettings& settings, const platform::CLocalDate& date) {
    std::string folder = settings.m_strBaseDirectory;
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    char level[16];
    if (settings.m_bYearSubDir) {
        std::snprintf(level, sizeof level, "%04d\\", date.nYear);
        folder += level;
    }
    if (settings.m_bMonthSubDir) {
        std::snprintf(level, sizeof level, "%02d\\", date.nMonth);
        folder += level;
    }
    if (settings.m_bDaySubDir) {
        std::snprintf(level, sizeof level, "%02d\\", date.nDay);
        folder += level;
    }
    return folder;
}

std::string NextImageStem(const std::string& folder) {
    const std::vector<std::string> names = platform::ListMatching(folder, kListPattern);

    uint64_t highest = 0;
    std::set<std::string> listedLower;
    for (const std::string& entry : names) {
        // A file on its way to disk, or what a failed save kept, holds its number.
        const std::string name = PictureNameOf(entry);
        highest = std::max(highest, NumberOf(name));
        listedLower.insert(Lower(name));
    }

    // Only a file the listing missed, or a number read at the ceiling, can be
    // taken already; the folder holds finitely many, so this ends.
    uint64_t number = highest + 1;
    while (IsTaken(folder, StemName(number), listedLower)) ++number;
    return folder + StemName(number);
}

std::string GetNextImageName(const CNamingSettings& settings, const std::string& extension) {
    return NextImageStem(ImageFolder(settings, platform::Clock().Today())) + extension;
}
