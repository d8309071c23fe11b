// One subcommand of shotlinker-cli: its name, its one-line description, and
// the function that declares its options on the parser and returns how to
// run it once the command line has been parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <ostream>

// How much the commands print: -q only errors and result lines, -v more.
enum class CliVerbosity { kQuiet, kNormal, kVerbose };

struct CCliStreams {
    std::ostream& out;
    std::ostream& err;
    CliVerbosity verbosity = CliVerbosity::kNormal;
};

// Runs a parsed subcommand; returns the program's exit code.
using CliRun = std::function<int(CCliStreams& streams)>;

struct CCliCommand {
    const char* name;
    const char* description;
    CliRun (*define)(CLI::App& command);
};

// The program name that starts every error line.
constexpr const char* kCliProgram = "shotlinker-cli";
