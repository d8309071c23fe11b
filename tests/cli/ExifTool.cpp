/*
 * Runs exiftool from PATH in the unchanged environment of this process and turns its "Name: value"
 * lines into a map.
 */
#include "ExifTool.h"

#include <sstream>

#include "CChildProcess.h"

bool HaveExifTool() {
    CChildProcess child("exiftool", {"-ver"}, {});
    // Started() is false when the spawn itself fails, and then there is nothing to wait for.
    return child.Started() && child.Wait().nExitCode == 0;
}

std::map<std::string, std::string> ExifTags(const std::string& file,
                                            const std::vector<std::string>& tags) {
    std::vector<std::string> arguments = {"-s2"};
    for (const std::string& tag : tags) arguments.push_back("-" + tag);
    arguments.push_back(file);
    CChildProcess child("exiftool", arguments, {});
    const CChildResult result = child.Wait();
    std::map<std::string, std::string> values;
    if (result.nExitCode != 0) return values;
    std::istringstream lines(result.strOut);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first ": " splits the line, so "Name: a: b" gives the value "a: b".
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}
