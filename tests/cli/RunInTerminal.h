// Runs a program on a pseudo-terminal, as a user at a terminal would, and
// returns what it wrote there.
#pragma once

#include <string>
#include <vector>

#include "CChildProcess.h"

// stdout and stderr both go to the terminal: strOut holds both.
CChildResult RunInTerminal(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment);
