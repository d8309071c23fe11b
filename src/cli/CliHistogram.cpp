// shotlinker-cli histogram FILE: the histogram of the picture as the program
// shows it (its 640 x 480 display image), one line per bin
// "index red green blue intensity", then "max N".
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliFiles.h"
#include "imaging/DecodeJpegToBitmap.h"

namespace {

int RunHistogram(const std::string& path, CliStreams& streams) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        streams.err << kCliProgram << ": " << path << ": " << error << "\n";
        return 1;
    }
    CHistogram histogram;
    const JpegDecodeResult result =
        DecodeJpeg(bytes.data(), static_cast<uint32_t>(bytes.size()), histogram);
    if (!result.image) {
        streams.err << kCliProgram << ": " << path << ": could not decode: " << result.error
                    << "\n";
        return 1;
    }
    if (!result.warning.empty()) {
        streams.err << kCliProgram << ": " << path << ": warning: " << result.warning << "\n";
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
    command.add_option("FILE", *file, "JPEG file")->required();
    return [file](CliStreams& streams) { return RunHistogram(*file, streams); };
}
