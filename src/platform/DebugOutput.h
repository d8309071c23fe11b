// The debugger-output sink for trace lines: stderr unless a test captures it.
#pragma once

#include <functional>
#include <string>

namespace platform {

void OutputDebugString(const char* text);

using DebugSink = std::function<void(const char*)>;
// Replaces the sink; an empty function restores stderr.
void SetDebugSink(DebugSink sink);
// Replaces the sink and returns the one it replaced.
DebugSink ExchangeDebugSink(DebugSink sink);

// Collects everything written while it lives; the sink it replaced is
// restored when it goes.
class CDebugCapture {
public:
    CDebugCapture();
    ~CDebugCapture();
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

    CDebugCapture(const CDebugCapture&) = delete;
    CDebugCapture& operator=(const CDebugCapture&) = delete;

private:
    std::string m_text;
    DebugSink m_previous;
};

}  // namespace platform
