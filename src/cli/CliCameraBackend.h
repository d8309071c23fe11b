// The camera backend of the shooting commands, chosen in this one place:
// the simulated camera with its stored configuration, and the faults that
// `camera fault` kept for later runs.
#pragma once

#include <chrono>

struct CCliCameraBackend {
    // How long a shot may go without a word from the camera before the
    // command gives up on it.
    std::chrono::milliseconds shotSilence{0};
    // The one-shot "usb-lost" fault: the caller drops the connection right
    // after the next release.
    bool bLoseUsbOnNextRelease = false;
};

// With `trace`, the SDK's trace lines go to stderr; otherwise they are
// dropped (a first connection attempt that fails writes several).
CCliCameraBackend StartCameraBackend(bool trace);

// Pulls the simulated camera's cable, as the "usb-lost" fault asks.
void LoseUsbConnection();
