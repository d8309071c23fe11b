// Brings the current user's copies of the Canon settings trees up to date
// from the machine-wide ones: wholesale when the machine tree carries a
// newer version, otherwise by adding only what the user's copy lacks.
#pragma once

#include <string>

// The three trees, at the same path under both hives.
inline constexpr const char* kPsSerialTree = "SOFTWARE\\Canon\\PowerShot\\PSL2STI\\SERIAL";
inline constexpr const char* kPsUsbTree = "SOFTWARE\\Canon\\PowerShot\\PSL2STI\\USB";
inline constexpr const char* kPsModelsTree = "Software\\Canon\\PowerShot\\PSLL";

// Synchronises the serial, USB and camera-models trees. Registry failures
// end only the step they occur in; the result is 1 in every case.
int psSyncUserSettings();

// The version of the tree at `path`, machine against user: -4 no machine
// key, -3 no user key, -2 no machine "version", 2 no user "version", else
// 1, -1 or 0 as the machine version is newer, older or the same.
int psCompareTreeVersions(const char* path);

// Compares two dotted versions of up to four decimal parts, machine first:
// 1 machine newer, -1 older, 0 the same. Parts are split at dots (runs of
// dots count as one, dots at either end are ignored; a fifth part and later
// are ignored, missing parts are 0); each is read as a decimal integer (
// leading blanks and a sign allowed, digits up to the first other character,
// none giving 0, clamped to 32 bits with a sign) and compared as an unsigned
// 32-bit number.
int psCompareVersionTexts(const std::string& machine, const std::string& user);
