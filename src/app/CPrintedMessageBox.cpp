/*
 * Writes each message as one "caption: text" line, flushed before the fixed answer returns, so it
 * is out before the caller continues.
 */
#include "app/CPrintedMessageBox.h"

#include <cstdio>

platform::MbAnswer CPrintedMessageBox::Show(const std::string& text, const std::string& caption,
                                            platform::MbIcon icon, platform::MbButtons buttons) {
    (void)icon;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return buttons == platform::MbButtons::YesNo ? platform::MbAnswer::No : platform::MbAnswer::Ok;
}
