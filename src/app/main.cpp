// ShotLinker: controls a Canon PowerShot G1, G2 or Pro90 IS (or the
// simulated camera) from one window.
#include <cstdio>
#include <cstring>

#include "app/CMainApp.h"
#include "app/ToolkitOption.h"

namespace {

constexpr int kUsageExitCode = 2;

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: shotlinker [--version] [--help] [--startup-check]\n"
                 "Controls a Canon PowerShot G1, G2 or Pro90 IS from one window (a simulated "
                 "camera\nwhen none is attached). shotlinker-cli shoots without a window; see "
                 "man shotlinker.\n"
                 "  --startup-check  start as usual, print the status line once the window is "
                 "up,\n                   and quit (exit status 0 when a camera is "
                 "connected)\n");
}

// --version and --help answer on stdout without opening a window.
bool AnsweredInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("shotlinker %s\n", SHOTLINKER_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return true;
        }
    }
    return false;
}

bool HasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

void RefuseArgument(const char* argument) {
    std::fprintf(stderr, "shotlinker: %s '%s'\n",
                 argument[0] == '-' ? "unknown option" : "unexpected argument", argument);
    PrintUsage(stderr);
}

// Every argument must be the program's or one of the toolkit's (-platform,
// -display, ...); anything else is refused before the toolkit starts, so a
// mistyped option is neither silently ignored nor lost in the toolkit's
// abort where there is no display.
bool RefusedBeforeToolkit(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-check") == 0) continue;
        const int length = ToolkitOptionLength(argc, argv, i);
        if (length == 0) {
            RefuseArgument(argv[i]);
            return true;
        }
        i += length - 1;
    }
    return false;
}

// What the toolkit left of the arguments (it takes its own, those of its
// platform alone) must be the program's.
bool RefusedUnknownArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-check") == 0) continue;
        RefuseArgument(argv[i]);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredInfoOption(argc, argv)) return 0;
    if (RefusedBeforeToolkit(argc, argv)) return kUsageExitCode;
    CMainApp app(argc, argv);
    if (RefusedUnknownArgument(argc, argv)) return kUsageExitCode;
    app.SetStartupCheck(HasOption(argc, argv, "--startup-check"));
    app.InitInstance();
    return app.ExitCode();
}
