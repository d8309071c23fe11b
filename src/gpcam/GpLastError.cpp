/*
 * Keeps one process-wide error text behind a mutex; setting replaces it and clearing stores an
 * empty one.
 */
#include "gpcam/GpLastError.h"

#include <mutex>

namespace gpcam {

namespace {

std::mutex& TextMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Text() {
    static std::string text;
    return text;
}

}  // namespace

std::string LastErrorText() {
    std::lock_guard<std::mutex> lock(TextMutex());
    // The copy is made while the lock is held, so a later SetLastErrorText cannot change what the
    // caller received.
    return Text();
}

void SetLastErrorText(const std::string& text) {
    std::lock_guard<std::mutex> lock(TextMutex());
    Text() = text;
}

void ClearLastErrorText() {
    SetLastErrorText({});
}

}  // namespace gpcam
