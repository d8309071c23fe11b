// shotlinker-cli extract FILE.crw OUT.jpg: writes the JPEG picture a CCD raw
// file carries (the first heap entry tagged 0x2007), byte for byte.
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliFiles.h"
#include "imaging/RawHeap.h"

namespace {

struct ExtractArguments {
    std::string input;
    std::string output;
};

int RunExtract(const ExtractArguments& arguments, CliStreams& streams) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(arguments.input, bytes, error)) {
        streams.err << kCliProgram << ": " << arguments.input << ": " << error << "\n";
        return 1;
    }
    const std::vector<RawHeapEntry> jpegs = FindJpegEntries(bytes.data(), bytes.size());
    if (jpegs.empty()) {
        streams.err << kCliProgram << ": " << arguments.input
                    << ": no JPEG picture (heap entry 0x2007) in this raw file\n";
        return 1;
    }
    const RawHeapEntry& picture = jpegs.front();
    if (!WriteWholeFile(arguments.output, bytes.data() + picture.position, picture.size, error)) {
        streams.err << kCliProgram << ": " << arguments.output << ": " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

CliRun DefineExtractCommand(CLI::App& command) {
    auto arguments = std::make_shared<ExtractArguments>();
    command.add_option("FILE", arguments->input, "CCD raw file (.crw)")->required();
    command.add_option("OUT", arguments->output, "JPEG file to write")->required();
    return [arguments](CliStreams& streams) { return RunExtract(*arguments, streams); };
}
