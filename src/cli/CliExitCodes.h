// Exit codes of shotlinker-cli's commands, and the help footers that list
// each command's own.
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
constexpr const char* kSettingsHelpFooter =
    "Exit codes: 0 success; 1 the settings could not be stored in the user hive; 2 bad usage\n"
    "or an unknown name or value.";
// info: the other files are still processed.
constexpr const char* kFilesHelpFooter =
    "Exit codes: 0 success; 1 a file could not be read or described (the others are still\n"
    "processed); 2 bad usage.";
// histogram and extract.
constexpr const char* kFileHelpFooter =
    "Exit codes: 0 success; 1 the file could not be read, decoded or written; 2 bad usage.";
constexpr const char* kCamerasHelpFooter =
    "Exit codes: 0 success, also when no camera is found (the list is empty); 2 bad usage;\n"
    "3 the real-camera backend cannot be opened.";
constexpr const char* kCardHelpFooter =
    "Exit codes: 0 success; 1 a picture could not be read from the card, saved or deleted\n"
    "(the others are still processed); 2 bad usage or a name the card does not hold; 3 no\n"
    "camera.";
}  // namespace cliExit
