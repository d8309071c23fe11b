// The one line of a terminal that is redrawn in place: a picture's transfer
// progress, or the time-lapse countdown. Output that is no terminal gets
// none of it: no carriage returns between its lines.
#pragma once

#include <ostream>
#include <string>

class CCliLiveLine {
public:
    // What other output does to the line: a transient one (a progress bar)
    // is erased, a kept one (a status) stays as a line of its own.
    enum class Kind { Transient, Kept };

    CCliLiveLine(std::ostream& out, bool enabled) : m_out(out), m_bEnabled(enabled) {}

    bool Enabled() const { return m_bEnabled; }
    // Draws `text` over what the line shows; the same text again draws nothing.
    void Draw(const std::string& text, Kind kind);
    // Erases the line.
    void Clear();
    // Makes room for other output: erases a transient line, ends a kept one
    // where it stands.
    void MakeRoom();

    // What the line shows ("" when nothing) and of which kind.
    const std::string& Shown() const { return m_strShown; }
    bool ShowsTransient() const { return m_bDrawn && m_kind == Kind::Transient; }

private:
    std::ostream& m_out;
    bool m_bEnabled;
    bool m_bDrawn = false;
    Kind m_kind = Kind::Transient;
    std::string m_strShown;
    size_t m_nWidth = 0;  // the widest text drawn since the line was last empty
};
