// The camera backend of the shooting commands, chosen in this one place:
// the program's backend setting ("auto", "simulated", "gphoto2") or the
// command line's --backend, with the simulated camera's stored
// configuration and the faults that `camera fault` kept for later runs.
#pragma once

#include <chrono>
#include <string>

struct CCliCameraBackend {
    // How long a shot may go without a word from the camera before the
    // command gives up on it.
    std::chrono::milliseconds shotSilence{0};
    // The one-shot "usb-lost" fault: the caller drops the connection right
    // after the next release.
    bool bLoseUsbOnNextRelease = false;
    // The setting in force: the override, or "" for the stored one.
    std::string strSetting;
};

// The --backend texts accepted, for checking and for messages.
bool IsCameraBackendSetting(const std::string& setting);
constexpr const char* kCameraBackendSettings = "auto, simulated, gphoto2";

// `setting` "" uses the stored setting. With `trace`, the SDK's trace lines
// go to stderr; otherwise they are dropped (a first connection attempt that
// fails writes several). Throws CCliUnreadableStore when the simulated
// camera's stored configuration or faults could not be read.
CCliCameraBackend StartCameraBackend(const std::string& setting, bool trace);

// Chooses the backend again, as the program does before every connection
// (with "auto" a camera plugged in since is found). Returns the text that
// names it, e.g. "simulated camera (no camera on USB)".
std::string ChooseBackendForConnection(const CCliCameraBackend& backend);

// Whether the backend chosen for the last connection is the simulated camera.
bool SimulatedCameraSelected();

// Pulls the simulated camera's cable, as the "usb-lost" fault asks.
void LoseUsbConnection();
