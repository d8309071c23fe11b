// A text of the program (CR LF or LF line ends, sometimes a final line end)
// as lines for a terminal.
#pragma once

#include <string>

// LF line ends only, without a final one.
std::string TerminalLines(const std::string& text);
