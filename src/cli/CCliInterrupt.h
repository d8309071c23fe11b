// Ctrl-C for the shooting commands: while an object lives, SIGINT only
// counts, and the command's loop looks at the count between camera work, so
// a picture on its way to disk is never cut off. A reader that goes away
// (`... | head`) must not cut it off either: SIGPIPE is ignored meanwhile,
// and the lines that can no longer be written are dropped.
#pragma once

#include <csignal>

class CCliInterrupt {
public:
    CCliInterrupt();
    ~CCliInterrupt();
    CCliInterrupt(const CCliInterrupt&) = delete;
    CCliInterrupt& operator=(const CCliInterrupt&) = delete;

    // How many times Ctrl-C was pressed since the object was made.
    static int Count();

private:
    struct sigaction m_previous {};
    struct sigaction m_previousPipe {};
};
