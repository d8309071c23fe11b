/*
 * Collects what a stream prints in m_strPending and sends it through TerminalText to the stream's
 * former buffer. A write passes on everything up to its last newline, a flush everything up to the
 * last complete character, and a control character or the destructor all that is pending.
 */
#include "cli/CTerminalSafeBuffer.h"

#include "cli/TerminalText.h"

namespace {

// Where the pending text may be cut without splitting a UTF-8 character: a
// lead byte in its last three bytes whose continuation bytes have not all
// come yet stays behind.
size_t CompletePart(const std::string& text) {
    const size_t size = text.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // For a text ending in E2 82, the lead byte is found at back 2 and needs 3 bytes, so the
        // cut falls before it. Once the third byte has come, nothing is held back.
        const size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

}  // namespace

CTerminalSafeBuffer::CTerminalSafeBuffer(std::ostream& stream)
    : m_stream(stream), m_pTarget(stream.rdbuf()) {
    m_stream.rdbuf(this);
}

CTerminalSafeBuffer::~CTerminalSafeBuffer() {
    // Pending text must go out while the target is still in use, even an incomplete character, as
    // no more will follow.
    Pass(m_strPending.size());
    m_pTarget->pubsync();
    m_stream.rdbuf(m_pTarget);
}

void CTerminalSafeBuffer::Pass(size_t end) {
    if (end == 0) return;
    const std::string safe = TerminalText(std::string_view(m_strPending).substr(0, end));
    m_pTarget->sputn(safe.data(), static_cast<std::streamsize>(safe.size()));
    m_strPending.erase(0, end);
}

void CTerminalSafeBuffer::PutControl(char control) {
    Pass(m_strPending.size());
    m_pTarget->sputc(control);
}

CTerminalSafeBuffer::int_type CTerminalSafeBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize CTerminalSafeBuffer::xsputn(const char* data, std::streamsize count) {
    m_strPending.append(data, static_cast<size_t>(count));
    // "ab\ncd" passes on "ab\n" and keeps "cd" for later.
    const size_t lineEnd = m_strPending.rfind('\n');
    if (lineEnd != std::string::npos) Pass(lineEnd + 1);
    return count;
}

int CTerminalSafeBuffer::sync() {
    Pass(CompletePart(m_strPending));
    return m_pTarget->pubsync();
}

void PutTerminalControl(std::ostream& out, char control) {
    if (auto* safe = dynamic_cast<CTerminalSafeBuffer*>(out.rdbuf())) {
        safe->PutControl(control);
        return;
    }
    out << control;
}
