// shotlinker-cli histogram FILE: the histogram of the picture as the program
// shows it (its 640 x 480 display image), one line per bin
// "index red green blue intensity", then "max N".
#include <memory>
#include <string>
#include <vector>

#include "cli/CMappedFile.h"
#include "cli/CliCommands.h"
#include "cli/CliExitCodes.h"
#include "cli/JsonText.h"
#include "imaging/DecodeJpegToBitmap.h"

namespace {

constexpr size_t kReadWindow = 128 * 1024;

// The member-function pointers let one loop write the four channels, so each array has the same
// layout: 256 counts, index 0 first. A new channel needs a row in this table and nothing else
// here.
void PrintJson(const std::string& path, const CHistogram& histogram, std::ostream& out) {
    out << "{\"file\": " << JsonString(path) << ", \"max\": " << histogram.Max();
    const struct {
        const char* name;
        int32_t (CHistogram::*count)(int) const;
    } channels[] = {{"red", &CHistogram::RedCount},
                    {"green", &CHistogram::GreenCount},
                    {"blue", &CHistogram::BlueCount},
                    {"intensity", &CHistogram::IntensityCount}};
    for (const auto& channel : channels) {
        out << ", \"" << channel.name << "\": [";
        // The separator goes before each count except the first, since index 0 selects the empty
        // string; a trailing comma would make the JSON invalid.
        for (int i = 0; i < 256; ++i) out << (i ? ", " : "") << (histogram.*channel.count)(i);
        out << "]";
    }
    out << "}\n";
}

int RunHistogram(const std::string& path, bool json, CCliStreams& streams) {
    CMappedFile file;
    std::string error;
    if (!file.Open(path, CMappedFile::Access::kSequential, error)) {
        streams.err << kCliProgram << ": " << path << ": " << error << "\n";
        return 1;
    }
    // The picture is read once, front to back: the pages the decoder is done
    // with leave memory as it goes, so a large picture costs a window of it,
    // not the whole file.
    CJpegSourceWindows windows;
    windows.window = kReadWindow;
    windows.finished = [&file](const uint8_t* begin, size_t count) { file.Release(begin, count); };
    CHistogram histogram;
    const CJpegDecodeResult result =
        CountJpegHistogram(file.Data(), file.Size(), histogram, {}, &windows);
    if (!result.decoded) {
        streams.err << kCliProgram << ": " << path << ": could not decode: " << result.error
                    << "\n";
        return 1;
    }
    if (!result.warning.empty()) {
        streams.err << kCliProgram << ": " << path << ": warning: " << result.warning << "\n";
    }
    if (json) {
        PrintJson(path, histogram, streams.out);
        return 0;
    }
    for (int i = 0; i < 256; ++i) {
        streams.out << i << ' ' << histogram.RedCount(i) << ' ' << histogram.GreenCount(i) << ' '
                    << histogram.BlueCount(i) << ' ' << histogram.IntensityCount(i) << '\n';
    }
    streams.out << "max " << histogram.Max() << '\n';
    return 0;
}

}  // namespace

CliRun DefineHistogramCommand(CLI::App& command) {
    auto file = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command.add_option("FILE", *file, "JPEG file")->required();
    command.add_flag(
        "--json", *json,
        "Print one JSON object: max and 256 counts each of red, green, blue, intensity");
    command.footer(cliExit::kFileHelpFooter);
    return [file, json](CCliStreams& streams) { return RunHistogram(*file, *json, streams); };
}
