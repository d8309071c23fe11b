#include "platform/DebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Recursive, so a sink that itself writes a trace line does not deadlock.
std::recursive_mutex g_sinkMutex;
DebugSink g_sink;

}  // namespace

void OutputDebugString(const char* text) {
    if (text == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(g_sinkMutex);
    if (g_sink) {
        g_sink(text);
    } else {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

DebugSink ExchangeDebugSink(DebugSink sink) {
    std::lock_guard<std::recursive_mutex> lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

void SetDebugSink(DebugSink sink) {
    ExchangeDebugSink(std::move(sink));
}

// Lines arrive under the sink mutex, so a trace written on a copy thread
// appends safely while the capture lives.
CDebugCapture::CDebugCapture()
    : m_previous(ExchangeDebugSink([this](const char* text) { m_text += text; })) {}

CDebugCapture::~CDebugCapture() {
    ExchangeDebugSink(std::move(m_previous));
}

}  // namespace platform
