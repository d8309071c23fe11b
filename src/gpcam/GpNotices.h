// Notices for the user that are not failures: settings the camera library
// cannot apply to this camera. The driver has no status line of its own, so
// the program installs a handler that shows them in its status line.
#pragma once

#include <functional>
#include <string>

namespace gpcam {

using NoticeHandler = std::function<void(const std::string&)>;

// Replaces the handler; an empty one restores the default, which writes the
// notice to the debugger output. The handler runs on the thread that made
// the driver call the notice belongs to (the owner window's thread in the
// program), so it may touch the window directly.
void SetNoticeHandler(NoticeHandler handler);
void Notify(const std::string& text);

}  // namespace gpcam
