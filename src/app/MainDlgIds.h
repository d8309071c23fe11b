// Control ids of the main window, as its template numbers them.
#pragma once

namespace mainDlg {
constexpr int kIdZoom = 1001;  // vertical slider, position 0 at Tele
constexpr int kIdRelease = 1002;
constexpr int kIdMode = 1003;
constexpr int kIdSizeQuality = 1004;
constexpr int kIdStatus = 1015;
constexpr int kIdConnect = 1016;
constexpr int kIdPicture = 1019;
constexpr int kIdPreview = 1020;
constexpr int kIdAv = 1021;
constexpr int kIdTv = 1022;
constexpr int kIdWhiteBalance = 1024;
constexpr int kIdIso = 1025;
constexpr int kIdExposureComp = 1026;
constexpr int kIdFlashComp = 1028;
constexpr int kIdMoreSettings = 1029;
constexpr int kIdAttributes = 1030;
constexpr int kIdMacro = 1039;
constexpr int kIdFlash = 1040;
constexpr int kIdFocalLength = 1041;
constexpr int kIdHistogram = 1049;
constexpr int kIdProgress = 1057;
constexpr int kIdSummary = 1071;
constexpr int kIdTimeLapse = 1072;
constexpr int kIdFreeSpace = 1077;
constexpr int kIdDelete = 1082;

// The picture area's place in dialog units; it takes the picture's size.
constexpr int kPictureX = 61;
constexpr int kPictureY = 36;
constexpr int kPictureWidth = 640;  // pixels
constexpr int kPictureHeight = 480;
}  // namespace mainDlg
