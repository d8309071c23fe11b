// Remembered exposure indexes of the main window.
#pragma once

// The last Tv and Av chosen other than Auto, shown again when the mode lets
// the user set them. Stored across runs as "ShutterSpeed" and "Aperture".
struct CSavedExposure {
    int nSavedTv = 31;  // 1/125
    int nSavedAv = 4;   // 2.8
};
