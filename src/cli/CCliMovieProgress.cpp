/*
 * Reports the making of a movie: an opening line, a live frame counter with an estimate of the
 * time left, and a line on stderr for each skipped picture. Progress draws nothing until OnStarted
 * has run, and the first report after that fixes the time and the count from which the pace is
 * measured.
 */
#include "cli/CCliMovieProgress.h"

CCliMovieProgress::CCliMovieProgress(CCliStreams& streams, bool terminal)
    : m_streams(streams),
      m_line(streams.out, terminal && streams.verbosity != CliVerbosity::kQuiet),
      m_tStart(std::chrono::steady_clock::now()) {}

std::string CCliMovieProgress::TimeLeftText(std::chrono::steady_clock::duration elapsed,
                                            size_t done, size_t total) {
    // With nothing done there is no pace to divide by.
    if (done == 0 || done >= total) return {};
    const double perPicture = std::chrono::duration<double>(elapsed).count() / double(done);
    // Adding 0.5 rounds to the nearest second: 10 of 25 pictures in 4 s leave 15 x 0.4 = 6 secs.
    const auto secs = static_cast<long long>(perPicture * double(total - done) + 0.5);
    // Minutes round to the nearest too: 149 secs give 179 / 60 = 2 mins, 150 give 3.
    if (secs >= 120) return "about " + std::to_string((secs + 30) / 60) + " mins left";
    return "about " + std::to_string(secs) + " secs left";
}

void CCliMovieProgress::OnStarted(size_t pictures, int width, int height, const char* encoder) {
    if (m_streams.verbosity != CliVerbosity::kQuiet)
        m_streams.out << "Making a movie of " << pictures << " pictures, " << width << " x "
                      << height << ", " << encoder << "\n"
                      << std::flush;
    m_bStarted = true;
}

void CCliMovieProgress::OnProgress(size_t done, size_t total) {
    if (!m_line.Enabled() || !m_bStarted) return;
    const auto now = std::chrono::steady_clock::now();
    // The pace is measured from the first report on: pictures skipped
    // before the movie started took no encoding.
    if (!m_bPaced) {
        m_bPaced = true;
        m_nStartDone = done;
        m_tStart = now;
    }
    std::string text = "Frame " + std::to_string(done) + " of " + std::to_string(total);
    // The counts are unsigned, so a count below the first one would wrap around when subtracted;
    // it gets no estimate.
    const std::string left = done < m_nStartDone ? std::string()
                                                 : TimeLeftText(now - m_tStart, done - m_nStartDone,
                                                                total - m_nStartDone);
    if (!left.empty()) text += ", " + left;
    m_line.Draw(text, CCliLiveLine::Kind::Transient);
}

void CCliMovieProgress::OnSkipped(const char* path, const char* why) {
    m_line.MakeRoom();
    m_streams.err << kCliProgram << ": " << path << ": skipped (" << why << ")\n" << std::flush;
}
