// Where the program's own files are: its executable and its data folder
// (the machine hive, the help file). Works the same from the build tree
// (<build>/bin and <build>/share/shotlinker) and from an installed tree
// (<prefix>/bin and <prefix>/share/shotlinker).
#pragma once

#include <string>

namespace platform {

// Host path of the running executable.
std::string ExecutablePath();
// Host folder of the running executable, without a final slash.
std::string ExecutableFolder();
// Host folder of the program's data:
// <executable folder>/../share/shotlinker.
std::string DataFolder();
// The name the program was started by ("shotlinker-cli", "shotlinker"), for
// the start of the lines it writes on stderr.
const char* ProgramName();

}  // namespace platform
