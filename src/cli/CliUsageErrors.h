// The command line's usage errors in the program's own form: one line
// "shotlinker-cli: ...", naming what was not understood and, where one is
// close, the command or option that was probably meant.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

// The name among `names` nearest to `word`: one that `word` starts, or one
// a few typing slips away. "" when none is near.
std::string NearestName(const std::string& word, const std::vector<std::string>& names);

// Writes the line for a parse error of `app` (the whole program's parser)
// on the arguments `argv` and returns the exit code: 0 when the error is a
// request for help or the version (printed on `out`), else 2.
int ReportUsageError(CLI::App& app, const CLI::ParseError& error, int argc, char** argv,
                     std::ostream& out, std::ostream& err);
