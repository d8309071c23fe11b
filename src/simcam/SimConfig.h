// The simulated camera's configuration: which camera is attached, on which
// port kind, with which capabilities, how long it takes, and when it powers
// itself off. Stored in the user hive; the live copy is what the camera
// does now.
#pragma once

#include <cstdint>
#include <string>

namespace simcam {

struct SimConfig {
    std::string strModel = "PowerShot G2";  // an installed name of Models()
    uint16_t nPortKind = 3;                 // 3 USB, 2 serial
    uint32_t dwCapabilities = 0x00210000;   // Query 7 (the model's own flags by default)
    bool bAttached = true;                  // a camera is on the port at all
    uint32_t nShutterLagMs = 300;           // release to "releasing shutter"
    uint32_t nProcessingMs = 1500;          // "releasing shutter" to the announcements
    uint32_t nTransferKBps = 0;             // Get release data rate, 0 = instant
    uint32_t nAutoPowerOffMs = 180000;      // idle time before powering off, 0 = never
    std::string strOwner;                   // owner name in Identify and the maker note

    bool operator==(const SimConfig&) const = default;
};

// The default configuration for a model: its capability flags.
SimConfig DefaultConfigFor(const std::string& model);

// The key under HKEY_CURRENT_USER that holds the configuration.
extern const char* const kConfigKeyPath;

// Reads the stored configuration; values that are missing or of the wrong
// type keep their defaults, an unknown model falls back to the default one.
// `failure`, when given, receives ERROR_SUCCESS, or why stored values could
// not be read (ERROR_BUSY: another program held the user hive); the values
// read so far are returned then, the rest at their defaults.
SimConfig LoadConfig(long* failure = nullptr);
// Writes every value in one transaction; false when the registry refuses,
// the hive was held by another program, or it keeps nothing beyond this run.
bool SaveConfig(const SimConfig& config);

// The live configuration. The model, port kind, capabilities and attached
// flag are read when a connection opens; timings, power-off and owner act at
// once. Detaching the camera while it is connected loses the connection, as
// pulling the cable does. The program loads the stored configuration once
// at start: SetConfig(LoadConfig()).
SimConfig GetConfig();
void SetConfig(const SimConfig& config);

// How long a shot of `pictureBytes` (all its files; negative when unknown)
// takes the camera configured so, from release to its last byte: the
// shutter lag, the processing and the transfer at the configured rate.
double ShotSeconds(const SimConfig& config, long long pictureBytes);

// With `zero`: no shutter lag, processing or transfer time and no
// power-off, so a test's release completes as soon as it is pumped;
// without: the default timings again.
void SetTimingForTests(bool zero = true);

}  // namespace simcam
