/*
 * Keeps one terminal line current by returning the cursor to its start and writing over it, and
 * remembers the text, its kind and the widest length so that later output can erase it or end it.
 * Erasing or ending the line resets the text and the width.
 */
#include "cli/CCliLiveLine.h"

#include <algorithm>

#include "cli/CTerminalSafeBuffer.h"

void CCliLiveLine::Draw(const std::string& text, Kind kind) {
    if (!m_bEnabled) return;
    // Redrawing an unchanged line would only flood a slow terminal.
    if (m_bDrawn && text == m_strShown) {
        m_kind = kind;
        return;
    }
    // Spaces cover what a longer text drew before.
    const size_t padding = m_nWidth > text.size() ? m_nWidth - text.size() : 0;
    PutTerminalControl(m_out, '\r');
    m_out << text << std::string(padding, ' ') << std::flush;
    m_bDrawn = true;
    m_kind = kind;
    m_strShown = text;
    // Grows only, until the line is erased or ended: after a text of 20 characters, one of 12 gets
    // 8 spaces, and Clear still blanks all 20.
    m_nWidth = std::max(m_nWidth, text.size());
}

void CCliLiveLine::Clear() {
    if (!m_bDrawn) return;
    PutTerminalControl(m_out, '\r');
    m_out << std::string(m_nWidth, ' ');
    PutTerminalControl(m_out, '\r');
    m_out << std::flush;
    m_bDrawn = false;
    m_strShown.clear();
    m_nWidth = 0;
}

void CCliLiveLine::MakeRoom() {
    if (!m_bDrawn) return;
    if (m_kind == Kind::Transient) {
        Clear();
        return;
    }
    m_out << '\n' << std::flush;
    m_bDrawn = false;
    m_strShown.clear();
    m_nWidth = 0;
}
