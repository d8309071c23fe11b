// shotlinker-cli info FILE...: the attributes of each picture as the Image
// Attributes dialog shows them, without the values the picture does not
// have, then its summary line.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/CMappedFile.h"
#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "cli/JsonText.h"
#include "cli/PictureAttributes.h"
#include "imaging/CExifAttributes.h"

namespace {

// What a file without an Exif block is not.
std::string NoExifText(const uint8_t* data, uint32_t size) {
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return "a JPEG picture without Exif data: no attributes to show";
    if (size >= 14 && std::memcmp(data + 6, "HEAPCCDR", 8) == 0)
        return "a CCD raw file, not a JPEG picture: no Exif data (its .thm file has them)";
    return "not a JPEG picture: no Exif data";
}

// The block for one file, or false with `error` set.
bool DescribeFile(const std::string& path, bool json, std::string& block, std::string& error) {
    // Mapped, so that only the pages the markers and the Exif block lie in
    // are read, not the picture's scan data.
    CMappedFile file;
    if (!file.Open(path, CMappedFile::Access::kRandom, error)) return false;
    try {
        const CExifAttributes attributes(file.Data(), file.Size());
        if (!attributes.HasExif()) {
            error = NoExifText(file.Data(), file.Size());
            return false;
        }
        const std::vector<CPictureAttribute> present =
            PictureAttributes(attributes.GetAttributeText());
        const std::string summary = AttributeSummary(present);
        if (json) {
            block = "{\"file\": " + JsonString(path) + ", " + AttributesJsonMembers(present) +
                    ", \"summary\": " + (summary.empty() ? kJsonNull : JsonString(summary)) + "}";
        } else {
            block = PresentAttributeLines(present) + "\n";
            if (!summary.empty()) block += "Summary: " + summary + "\n";
        }
        return true;
    } catch (const ExifException&) {
        error = "damaged Exif data: it runs past the end of the picture";
        return false;
    }
}

// With --json: one array of an object per file that could be read.
int RunInfo(const std::vector<std::string>& files, bool json, CCliStreams& streams) {
    int status = 0;
    bool first = true;
    if (json) streams.out << "[";
    for (const std::string& path : files) {
        std::string block;
        std::string error;
        if (!DescribeFile(path, json, block, error)) {
            streams.err << kCliProgram << ": " << path << ": " << error << "\n";
            status = 1;
            continue;
        }
        if (json) {
            streams.out << (first ? "" : ", ");
        } else if (files.size() > 1) {
            streams.out << (first ? "" : "\n") << "==> " << path << " <==\n";
        }
        streams.out << block;
        first = false;
    }
    if (json) streams.out << "]\n";
    return status;
}

}  // namespace

CliRun DefineInfoCommand(CLI::App& command) {
    auto files = std::make_shared<std::vector<std::string>>();
    auto json = std::make_shared<bool>(false);
    command.add_option("FILE", *files, "JPEG or THM files")->required();
    command.add_flag("--json", *json,
                     "Print a JSON array: per file its name, attributes (name: value) and summary");
    command.footer(cliExit::kFilesHelpFooter);
    return [files, json](CCliStreams& streams) { return RunInfo(*files, *json, streams); };
}
