/*
 * Removes one picture file after a Yes/No question, leaving at the first step that settles the
 * outcome, so the status text and the thumbnail are touched only once the picture itself is gone.
 */
#include "storage/DeleteLastPicture.h"

#include <strings.h>

#include "platform/FileSystem.h"
#include "platform/UserPath.h"

namespace {

constexpr const char* kRawExtension = ".crw";
constexpr size_t kExtensionLetters = 3;

bool IsRawPicture(const std::string& path) {
    const size_t length = std::char_traits<char>::length(kRawExtension);
    return path.size() >= length &&
           strcasecmp(path.c_str() + path.size() - length, kRawExtension) == 0;
}

// The raw picture's thumbnail: the same stem with "thm".
void DeleteCompanionThumbnail(const std::string& rawPath) {
    // Cutting three letters keeps the dot: "IMG_0042.crw" becomes "IMG_0042." and then
    // "IMG_0042.thm". The subtraction cannot wrap, because the one caller has already checked for
    // the four-character ending.
    const std::string thumbnail = rawPath.substr(0, rawPath.size() - kExtensionLetters) + "thm";
    platform::DeleteFile(thumbnail);  // a thumbnail that stays is harmless
}

}  // namespace

DeleteOutcome DeleteLastPicture(const std::string& path, platform::IMessageBox& messageBox,
                                std::string* statusText) {
    if (path.empty() || !platform::PathExists(path)) return DeleteOutcome::kNothing;

    const platform::MbAnswer answer =
        messageBox.Show("Are you sure you wish to delete:\n" + platform::ToUserPath(path),
                        "ShotLinker", platform::MbIcon::None, platform::MbButtons::YesNo);
    if (answer != platform::MbAnswer::Yes) return DeleteOutcome::kDeclined;

    if (!platform::DeleteFile(path)) {
        messageBox.Show("Error deleting file: " + platform::ToUserPath(path), "Error",
                        platform::MbIcon::Stop, platform::MbButtons::Ok);
        return DeleteOutcome::kFailed;
    }
    // The text is optional, so a null pointer is accepted here. It is set before the thumbnail is
    // tried and does not depend on that result.
    if (statusText) *statusText = "Deleted " + platform::ToUserPath(path);
    if (IsRawPicture(path)) DeleteCompanionThumbnail(path);
    return DeleteOutcome::kDeleted;
}
