// Ctrl-C for the shooting commands: while an object lives, SIGINT only
// counts, and the command's loop looks at the count between camera work, so
// a picture on its way to disk is never cut off.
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
};
