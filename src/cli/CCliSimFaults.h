// Faults of the simulated camera that the command line keeps in the user
// hive, so that `shotlinker-cli camera fault NAME` acts on the captures and
// time-lapses of later runs. The simulator itself keeps its faults in
// memory only; the window program does not read these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simcam/SimFaults.h"

struct CCliSimFaults {
    // Until cleared:
    bool bCorruptJpeg = false;
    simcam::SimExifDamage exifDamage = simcam::SimExifDamage::None;
    bool bFailRelease = false;
    // For the next shot only:
    bool bCutNextTransfer = false;
    bool bLoseUsbOnNextRelease = false;

    bool operator==(const CCliSimFaults&) const = default;
};

// Kept under the simulator's configuration key, in a key of their own.
// Values that are missing or of the wrong type read as no fault. `failure`,
// when given, receives ERROR_SUCCESS or why stored values could not be read
// (ERROR_BUSY: another program held the user hive).
CCliSimFaults LoadCliSimFaults(long* failure = nullptr);
// False when the user hive refuses, is held by another program, or keeps
// nothing beyond this run.
bool SaveCliSimFaults(const CCliSimFaults& faults);

// Puts the faults in force in this process (the release hook of
// bLoseUsbOnNextRelease is the caller's) and removes the one-shot faults
// from the store, so the next run does not repeat them.
void ApplyCliSimFaults(const CCliSimFaults& faults);

// The fault names of `camera fault`, with what each one does.
struct CCliFaultName {
    const char* pszName;
    const char* pszDescription;
};
const std::vector<CCliFaultName>& CliFaultNames();
// Adds the named fault ("none" clears them all); false for an unknown name.
bool SetCliSimFault(const std::string& name, CCliSimFaults& faults);
// The names of the faults in force, "none" when there are none.
std::string DescribeCliSimFaults(const CCliSimFaults& faults);
