// Ctrl-C, and the signals that end a program (SIGTERM, SIGHUP), for work
// that must clean up before it ends (a movie's temporary file): while an
// object lives they only record that they came, and the work looks between
// its steps. A reader that goes away (`... | head`) ends nothing: SIGPIPE
// is ignored meanwhile.
#pragma once

#include <csignal>

class CCliStopSignals {
public:
    CCliStopSignals();
    // Puts the previous handling back.
    ~CCliStopSignals();
    CCliStopSignals(const CCliStopSignals&) = delete;
    CCliStopSignals& operator=(const CCliStopSignals&) = delete;

    // The first such signal since the object was made; 0 for none.
    static int Received();
    // After the work has cleaned up: ends the program by the signal that
    // stopped it, as it would have ended without the handler, except for
    // SIGINT, which the caller reports as its exit code 130.
    void EndBySignal();

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[3]{};
    struct sigaction m_previousPipe {};
};
