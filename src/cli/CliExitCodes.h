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

// The help footer of capture and timelapse that documents them.
constexpr const char* kHelpFooter =
    "Exit codes: 0 success; 1 the shot failed or nothing was saved; 2 bad usage or an\n"
    "unknown value; 3 no camera (both connection attempts failed); 130 interrupted (Ctrl-C).";
// The camera command takes no shot: its own codes.
constexpr const char* kCameraHelpFooter =
    "Exit codes: 0 success; 1 the configuration or the fault could not be stored in the\n"
    "user hive; 2 bad usage or an unknown key, value or fault.";
}  // namespace cliExit
