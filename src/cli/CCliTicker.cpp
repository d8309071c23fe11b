/*
 * Paces a caller's loop at one tick a second and pumps the camera's work while it waits. The
 * constructor reads the test setting and may install a skipping clock for the process; Start sets
 * the first due time, and each WaitForTick then waits in slices until that time or Ctrl-C. Start
 * must come before the first WaitForTick.
 */
#include "cli/CCliTicker.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "cli/CCliInterrupt.h"
#include "psdk/psCQueuedWindowHandle.h"

namespace {

constexpr std::int64_t kTickMs = 1000;
// The longest the loop waits before it looks at Ctrl-C again.
constexpr std::int64_t kSliceMs = 100;

// The whole text must be a number that fits T: an empty text, "5x" and an overflow are all
// refused.
template <typename T>
bool ParseNumber(const std::string& text, T* value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, *value);
    return first != last && error == std::errc() && end == last;
}

}  // namespace

CCliTicker::CCliTicker(psCQueuedWindowHandle& window, std::function<bool()> busy)
    : m_window(window), m_busy(std::move(busy)) {
    const char* setting = std::getenv(kTestClockVariable);
    if (setting && *setting && ReadTestClock(setting)) platform::SetClock(m_pSkipping.get());
}

CCliTicker::~CCliTicker() {
    // The process must let go of the clock before m_pSkipping destroys it.
    if (m_pSkipping) platform::SetClock(nullptr);
}

bool CCliTicker::ReadTestClock(const char* setting) {
    std::string text(setting);
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        parts.push_back(
            text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Set in advance, so that each early return below leaves the reason behind; only a well-formed
    // setting clears it.
    m_strSetupError = std::string(kTestClockVariable) + "=" + text +
                      ": expected skip-idle, then any number of ,jump=TICK:SECS";
    if (parts[0] != "skip-idle") return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const size_t colon = part.find(':');
        CJump jump{};
        // For "jump=3:-60" the colon is at 6, so the tick is the one character from 5, and the
        // seconds are -60.
        if (part.rfind("jump=", 0) != 0 || colon == std::string::npos ||
            !ParseNumber(part.substr(5, colon - 5), &jump.nTick) || jump.nTick < 1 ||
            !ParseNumber(part.substr(colon + 1), &jump.nSecs))
            return false;
        m_jumps.push_back(jump);
    }
    m_strSetupError.clear();
    m_pSkipping = std::make_unique<platform::CSkipAheadClock>();
    return true;
}

const platform::IClock& CCliTicker::Clock() const {
    return m_pSkipping ? static_cast<const platform::IClock&>(*m_pSkipping)
                       : platform::SystemClock();
}

void CCliTicker::Start() {
    m_nNextTickMs = Clock().MonotonicMs() + kTickMs;
    m_nTicks = 0;
}

bool CCliTicker::WaitForTick() {
    for (;;) {
        if (CCliInterrupt::Count() > 0) return false;
        const std::int64_t now = Clock().MonotonicMs();
        if (now >= m_nNextTickMs) break;
        WaitSlice(now);
    }
    const std::int64_t now = Clock().MonotonicMs();
    m_nNextTickMs += kTickMs;
    // With a tick due at 5000, arriving at 5040 makes the next one due at 6000. Arriving at 7300
    // makes it 8300, and the ticks missed between are dropped.
    if (m_nNextTickMs <= now) m_nNextTickMs = now + kTickMs;
    ++m_nTicks;
    // The wall clock moves before the caller handles this tick.
    for (const CJump& jump : m_jumps)
        if (jump.nTick == m_nTicks) m_pSkipping->SetWallBy(jump.nSecs);
    return true;
}

void CCliTicker::WaitSlice(std::int64_t now) {
    if (m_pSkipping) {
        // What the camera has already sent is handled first; with nothing
        // on its way the rest of the wait passes at once.
        m_window.Pump();
        // While a shot is in progress, the wait falls through to the real one below.
        if (!m_busy()) {
            m_pSkipping->Skip(m_nNextTickMs - now);
            return;
        }
    }
    const std::int64_t tick = m_nNextTickMs;
    auto due = [this, tick] { return Clock().MonotonicMs() >= tick || CCliInterrupt::Count() > 0; };
    // With 340 ms left this waits 100 and the loop comes round again; with 30 left it waits 30.
    const std::int64_t left = std::clamp<std::int64_t>(tick - now, 1, kSliceMs);
    m_window.PumpUntil(due, std::chrono::milliseconds(left));
}
