/*
 * Replaces the handling of the stop signals for an object's lifetime with a handler that only
 * stores the signal's number in a flag shared by the whole process.
 */
#include "cli/CCliStopSignals.h"

namespace {

volatile std::sig_atomic_t g_received = 0;

extern "C" void KeepSignal(int signal) {
    // Later signals do not overwrite the first, which EndBySignal raises again.
    if (g_received == 0) g_received = signal;
}

}  // namespace

CCliStopSignals::CCliStopSignals() {
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = KeepSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &m_previous[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &m_previousPipe);
}

CCliStopSignals::~CCliStopSignals() {
    sigaction(SIGPIPE, &m_previousPipe, nullptr);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
}

int CCliStopSignals::Received() {
    return static_cast<int>(g_received);
}

void CCliStopSignals::EndBySignal() {
    const int signal = Received();
    if (signal == 0 || signal == SIGINT) return;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
    // Set after the restore, so that the default action ends the process whatever handler was
    // there before.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
