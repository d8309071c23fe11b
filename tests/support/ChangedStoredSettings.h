// A stored-settings record that differs from the defaults in every one of
// its 21 values, for the tests of the store and of its mapping, and a
// printer that names each value when two records differ.
#pragma once

#include <ostream>

#include "settings/CSettingsStore.h"
#include "settings/CStoredSettings.h"

// Every list index lies within its list, and the zoom within the default
// slider range.
inline CStoredSettings EveryValueChanged() {
    CStoredSettings s;
    s.nShutterSpeed = 22;
    s.nAperture = 9;
    s.nZoom = 77;
    s.nIso = 3;
    s.nExposureMode = 4;
    s.nQuality = 5;
    s.nWhiteBalance = 2;
    s.nExposureCompensation = 8;
    s.nFlash = 1;
    s.nFlashCompensation = 3;
    s.nMacro = 1;
    s.strMiddleButtonAction = "Release";
    s.strRightButtonAction = "Preview";
    s.strMouseWheelAction = "Zoom";
    s.strContrast = "High";
    s.strSharpness = "Low";
    s.strSaturation = "High";
    s.nYearSubDir = 0;
    s.nMonthSubDir = 0;
    s.nDaySubDir = 1;
    s.strBaseDirectory = "D:\\Shots";
    return s;
}

// Found by the test framework when it reports a record.
inline void PrintTo(const CStoredSettings& settings, std::ostream* out) {
    for (const CStoredField& field : StoredFields()) {
        *out << field.pszName << '=';
        if (field.pNumber)
            *out << settings.*field.pNumber;
        else
            *out << '"' << settings.*field.pText << '"';
        *out << ' ';
    }
}
