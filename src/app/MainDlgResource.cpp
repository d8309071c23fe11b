/*
 * Holds the main window's layout as a table: title, size and one row per control with its id,
 * kind, caption, list items and place in dialog units. The table is built on the first request and
 * shared from then on. Labels have no id of their own and are matched to their fields by position,
 * so moving a row can change a field's accessible name.
 */
#include "app/MainDlgResource.h"

#include <span>
#include <string_view>

#include "app/MainDlgIds.h"
#include "shooting/ShootingLists.h"

namespace {

// Copies the views into strings that the resource owns.
std::vector<std::string> Items(std::span<const std::string_view> items) {
    return {items.begin(), items.end()};
}

CDialogResource Build() {
    using namespace mainDlg;
    using K = CtlKind;
    // The bottom row is packed one unit apart: the status field ends at 62 + 259 = 321 and the
    // next starts at 322, so widening one means moving those after it. The focal length field at y
    // 215 takes "Length:" as its label, which ends at 204 + 8 = 212, a gap of 3 within the limit
    // of 6; "Focal" ends at 203 and is too far away.
    return {"ShotLinker for Canon Powershot G1, G2 & Pro90 IS",
            492,
            348,
            {
                {kIdRelease, K::PushButton, "Release", {}, 4, 3, 53, 30},
                {kNoId, K::Label, "Size/Quality:", {}, 64, 6, 41, 8},
                {kNoId, K::Label, "White balance:", {}, 64, 21, 49, 8},
                {kIdSizeQuality, K::DropList, "", Items(kSizeQualityItems), 116, 3, 74, 121},
                {kIdWhiteBalance, K::DropList, "", Items(kWhiteBalanceItems), 116, 19, 74, 162},
                {kNoId, K::Label, "ISO:", {}, 203, 6, 15, 8},
                {kNoId, K::Label, "Mode:", {}, 203, 21, 21, 8},
                {kIdIso, K::DropList, "", Items(kIsoItems), 225, 3, 43, 125},
                {kIdMode, K::DropList, "", Items(kModeItems), 225, 19, 43, 90},
                {kNoId, K::Label, "Tv:", {}, 280, 6, 12, 8},
                {kNoId, K::Label, "Av:", {}, 280, 21, 12, 8},
                {kIdTv, K::DropList, "", Items(kTvItems), 294, 3, 42, 366},
                {kIdAv, K::DropList, "", Items(kAvItems), 294, 19, 42, 160},
                {kNoId, K::Label, "Exposure Comp:", {}, 348, 6, 52, 8},
                {kNoId, K::Label, "Flash Comp:", {}, 348, 21, 40, 8},
                {kIdExposureComp, K::EditableList, "", Items(kCompensationItems), 401, 3, 37, 194},
                {kIdFlashComp, K::EditableList, "", Items(kCompensationItems), 401, 19, 37, 190},
                {kIdMacro, K::CheckBox, "Macro", {}, 452, 3, 36, 10},
                {kIdFlash, K::CheckBox, "Flash", {}, 452, 19, 33, 10},
                {kIdPreview, K::PushButton, "Preview", {}, 4, 36, 53, 30},
                {kIdTimeLapse, K::PushButton, "Time Lapse...", {}, 4, 69, 53, 14},
                {kIdMoreSettings, K::PushButton, "More Settings...", {}, 4, 86, 53, 14},
                {kIdAttributes, K::PushButton, "Attributes...", {}, 4, 104, 53, 14},
                {kIdHistogram, K::CheckBox, "Histogram", {}, 4, 124, 47, 10},
                {kNoId, K::Label, "Tele", {}, 37, 149, 15, 8},
                {kIdZoom, K::VerticalSlider, "", {}, 31, 160, 21, 133},
                {kNoId, K::Label, "Focal", {}, 4, 195, 18, 8},
                {kNoId, K::Label, "Length:", {}, 4, 204, 25, 8},
                {kIdFocalLength, K::ReadOnlyEdit, "", {}, 4, 215, 24, 14, kCtlBorder},
                {kNoId, K::Label, "Wide", {}, 37, 297, 18, 8},
                {kIdDelete, K::PushButton, "Delete", {}, 4, 318, 52, 12},
                {kIdConnect, K::PushButton, "Connect", {}, 4, 334, 52, 12},
                {kIdStatus, K::ReadOnlyEdit, "", {}, 62, 335, 259, 12},
                {kIdFreeSpace, K::ReadOnlyEdit, "", {}, 322, 335, 51, 12},
                {kIdSummary, K::ReadOnlyEdit, "", {}, 374, 335, 55, 12},
                {kIdProgress, K::ProgressBar, "", {}, 430, 335, 58, 12},
                {kIdPicture, K::Picture, "", {}, kPictureX, kPictureY, 0, 0},
            }};
}

}  // namespace

const CDialogResource& MainDlgResource() {
    // Built once, on the first call, so the returned reference stays valid until the program ends.
    static const CDialogResource resource = Build();
    return resource;
}
