// Exit codes of the shooting commands (capture, timelapse, camera).
#pragma once

namespace cliExit {
constexpr int kSuccess = 0;
// The shot failed or nothing was saved (a preview: nothing was received).
constexpr int kShotFailed = 1;
// Bad usage or an unknown value.
constexpr int kUsage = 2;
// No camera: neither the USB nor the serial connection attempt succeeded.
constexpr int kNoCamera = 3;
// Stopped with Ctrl-C (128 + SIGINT, as shells report it).
constexpr int kInterrupted = 130;

// The help footer that documents them.
constexpr const char* kHelpFooter =
    "Exit codes: 0 success; 1 the shot failed or nothing was saved; 2 bad usage or an\n"
    "unknown value; 3 no camera (both connection attempts failed); 130 interrupted (Ctrl-C).";
}  // namespace cliExit
