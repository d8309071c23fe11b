/*
 * Removes each CR first, so that final CR LF pairs can be trimmed as plain LFs.
 */
#include "cli/TerminalLines.h"

std::string TerminalLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (char c : text)
        if (c != '\r') lines += c;
    while (!lines.empty() && lines.back() == '\n') lines.pop_back();
    return lines;
}
