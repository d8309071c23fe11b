#include "station/StationLog.h"

#include <unistd.h>

namespace {

// The priority prefix is for the journal (or whatever reads a service's
// stderr through a pipe or a file); someone trying the station at a
// terminal reads the line without it.
std::string ForStderr(const std::string& line) {
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const size_t prefixEnd = line.find('>');
    if (!terminal || line.empty() || line[0] != '<' || prefixEnd == std::string::npos) return line;
    return line.substr(prefixEnd + 1);
}

void WriteToStderr(const std::string& line) {
    // One write per line, so lines of a hook or a library never cut into it.
    const std::string text = ForStderr(line) + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (put <= 0) return;
        done += size_t(put);
    }
}

StationLogSink& Sink() {
    static StationLogSink sink = WriteToStderr;
    return sink;
}

}  // namespace

void SetStationLogSink(StationLogSink sink) {
    Sink() = sink ? std::move(sink) : StationLogSink(WriteToStderr);
}

void StationLog(StationLogLevel level, const std::string& text) {
    std::string line = "<" + std::to_string(int(level)) + ">";
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    Sink()(line);
}
