/*
 * Sends a notice to the debug log and then to the installed handler, or to the debugger output
 * when there is none.
 */
#include "gpcam/GpNotices.h"

#include <mutex>

#include "gpcam/GpDebugLog.h"
#include "platform/DebugOutput.h"

namespace gpcam {

namespace {

std::mutex& HandlerMutex() {
    static std::mutex mutex;
    return mutex;
}

NoticeHandler& Handler() {
    static NoticeHandler handler;
    return handler;
}

}  // namespace

void SetNoticeHandler(NoticeHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    Handler() = std::move(handler);
}

void Notify(const std::string& text) {
    WriteDebugLog("notice: " + text);
    NoticeHandler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        // The handler is copied here and called after the lock is released, so one that itself
        // calls Notify or SetNoticeHandler does not deadlock.
        handler = Handler();
    }
    if (handler) {
        handler(text);
        return;
    }
    platform::OutputDebugString(("libgphoto2 camera: " + text + "\n").c_str());
}

}  // namespace gpcam
