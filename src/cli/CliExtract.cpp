// shotlinker-cli extract FILE.crw OUT.jpg: writes the JPEG picture a CCD raw
// file carries (the first heap entry tagged 0x2007), byte for byte.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "cli/CliFiles.h"
#include "imaging/RawHeap.h"

namespace {

struct ExtractArguments {
    std::string input;
    std::string output;
    bool bForce = false;
};

// The largest CCD raw file read. One of these cameras is under 10 MB (a
// 4-megapixel sensor's data and its JPEG); the largest any camera writes in
// this format stays far below this bound.
constexpr uint64_t kMaxRawFileBytes = 32u << 20;
constexpr const char* kTooLargeForRaw =
    "larger than a CCD raw file can be (32 MB); it is no raw file of a camera";

// A JPEG starts with its start-of-image marker; some raw files hold text
// under the same tag.
bool IsJpeg(const uint8_t* data, size_t size) {
    // The size is tested first, so an entry shorter than three bytes is refused without reading
    // past its end.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// A CCD raw file: a CIFF heap, "II", its header length, then "HEAPCCDR".
bool IsRawFile(const uint8_t* data, size_t size) {
    return size >= 14 && data[0] == 'I' && data[1] == 'I' &&
           std::memcmp(data + 6, "HEAPCCDR", 8) == 0;
}

// What a file that is no raw file is, for the user.
std::string NotRawText(const uint8_t* data, size_t size) {
    if (IsJpeg(data, size))
        return "not a CCD raw file but a JPEG picture: it is the picture itself, nothing to "
               "extract";
    return "not a CCD raw file (.crw)";
}

int Fail(CCliStreams& streams, const std::string& path, const std::string& error) {
    streams.err << kCliProgram << ": " << path << ": " << error << "\n";
    return 1;
}

int RunExtract(const ExtractArguments& arguments, CCliStreams& streams) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(arguments.input, kMaxRawFileBytes, kTooLargeForRaw, bytes, error))
        return Fail(streams, arguments.input, error);
    if (!CheckOutputFile(arguments.input, arguments.output, arguments.bForce, error))
        return Fail(streams, arguments.output, error);
    if (!IsRawFile(bytes.data(), bytes.size()))
        return Fail(streams, arguments.input, NotRawText(bytes.data(), bytes.size()));
    const std::vector<CRawHeapEntry> jpegs = FindJpegEntries(bytes.data(), bytes.size());
    if (jpegs.empty())
        return Fail(streams, arguments.input,
                    "no JPEG picture (heap entry 0x2007) in this raw file");
    const CRawHeapEntry& picture = jpegs.front();
    if (!IsJpeg(bytes.data() + picture.position, picture.size))
        return Fail(streams, arguments.input,
                    "the heap entry 0x2007 of this raw file holds no JPEG picture");
    if (!WriteWholeFile(arguments.output, bytes.data() + picture.position, picture.size,
                        arguments.bForce, error))
        return Fail(streams, arguments.output, error);
    return 0;
}

}  // namespace

CliRun DefineExtractCommand(CLI::App& command) {
    auto arguments = std::make_shared<ExtractArguments>();
    command.add_option("FILE", arguments->input, "CCD raw file (.crw)")->required();
    command.add_option("OUT", arguments->output, "JPEG file to write (not an existing one)")
        ->required();
    command.add_flag("--force", arguments->bForce, "Replace OUT if it is an existing regular file");
    command.footer(cliExit::kFileHelpFooter);
    return [arguments](CCliStreams& streams) { return RunExtract(*arguments, streams); };
}
