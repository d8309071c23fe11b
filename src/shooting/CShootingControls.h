// The state of the main window's shooting controls, as plain values, so the
// rules that tie them together can run and be tested without a window.
#pragma once

// A list selection of -1: the list shows nothing (a stored index that lies
// outside the list leaves it so).
constexpr int kNoSelection = -1;

// Camera models are numbered as the camera link's model index
// (psdkinc/psModelIndex.h); beside those:
namespace shootingModel {
// No camera link: the model is unknown and no model limit applies.
constexpr int kNotConnected = -1;
}  // namespace shootingModel

// Mode list indexes.
namespace shootingMode {
constexpr int kAuto = 0;
constexpr int kProgram = 1;
constexpr int kTv = 2;
constexpr int kAv = 3;
constexpr int kManual = 4;
}  // namespace shootingMode

// Control selections; the initial values are those of a first run.
struct CShootingControls {
    int nMode = shootingMode::kProgram;
    int nTv = 0;           // 0 Auto, 1 (8") .. 40 (1/1000)
    int nAv = 0;           // 0 Auto, 1 (2.0) .. 13 (8.0)
    int nSizeQuality = 2;  // Large/Fine
    int nWhiteBalance = 0;
    int nIso = 0;
    int nExposureComp = 6;  // 0 EV
    int nFlashComp = 6;
    bool bFlash = false;
    bool bMacro = false;
    int nSliderPos = 10;  // 0 at Tele
    int nSliderMax = 128;
};
