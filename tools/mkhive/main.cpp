// shotlinker-mkhive: builds a machine hive from its text form.
//
//   shotlinker-mkhive <machine-hive.txt> <machine.hive>
//
// The hive is written next to the target under a temporary name and renamed
// over it only when complete, so a failed build never leaves half a hive.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Registry.h"

namespace {

bool ReadText(const char* path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream contents;
    contents << in.rdbuf();
    *text = contents.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <hive text> <hive file>\n", argv[0]);
        return 2;
    }
    std::string text;
    if (!ReadText(argv[1], &text)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string target = argv[2];
    const std::string partial = target + ".partial";
    std::remove(partial.c_str());

    platform::CRegistryLocation location;
    location.strMachineHive = partial;
    location.bMachineWritable = true;  // the user hive stays in memory
    platform::SetRegistryLocation(location);
    std::string error;
    const bool imported = platform::ImportHiveText(platform::HKEY_LOCAL_MACHINE, text, &error);
    platform::SetRegistryLocation(platform::CRegistryLocation{});  // closes the file

    if (!imported) {
        std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::perror(target.c_str());
        return 1;
    }
    return 0;
}
