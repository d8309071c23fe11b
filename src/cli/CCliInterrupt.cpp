#include "cli/CCliInterrupt.h"

namespace {

volatile std::sig_atomic_t g_count = 0;

extern "C" void CountInterrupt(int) {
    // Only what is safe in a signal handler: the loop does the rest.
    if (g_count < 1000) g_count = g_count + 1;
}

}  // namespace

CCliInterrupt::CCliInterrupt() {
    g_count = 0;
    struct sigaction action {};
    action.sa_handler = CountInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait ends early
    sigaction(SIGINT, &action, &m_previous);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &m_previousPipe);
}

CCliInterrupt::~CCliInterrupt() {
    sigaction(SIGPIPE, &m_previousPipe, nullptr);
    sigaction(SIGINT, &m_previous, nullptr);
}

int CCliInterrupt::Count() {
    return static_cast<int>(g_count);
}
