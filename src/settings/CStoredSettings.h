// Every setting that survives from one run to the next, with the value that
// applies when nothing is stored. List settings are indexes into the item
// lists of the main window (-1: no selection); flags are 0 or 1.
#pragma once

#include <cstdint>
#include <string>

struct CStoredSettings {
    int32_t nShutterSpeed = 31;         // remembered Tv index, "1/125"
    int32_t nAperture = 4;              // remembered Av index, "2.8"
    int32_t nZoom = 10;                 // zoom slider position
    int32_t nIso = 0;                   // "50"
    int32_t nExposureMode = 1;          // "Program"
    int32_t nQuality = 2;               // "Large/Fine"
    int32_t nWhiteBalance = 0;          // "Auto"
    int32_t nExposureCompensation = 6;  // "0"
    int32_t nFlash = 0;
    int32_t nFlashCompensation = 6;  // "0"
    int32_t nMacro = 0;
    std::string strMiddleButtonAction = "None";
    std::string strRightButtonAction = "None";
    std::string strMouseWheelAction = "None";
    std::string strContrast = "Normal";
    std::string strSharpness = "Normal";
    std::string strSaturation = "Normal";
    int32_t nYearSubDir = 1;
    int32_t nMonthSubDir = 1;
    int32_t nDaySubDir = 0;
    std::string strBaseDirectory = "C:\\V1Azudar";

    bool operator==(const CStoredSettings&) const = default;
};
