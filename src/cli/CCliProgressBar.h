// The transfer progress of a picture, drawn in place on a terminal line.
#pragma once

#include <ostream>

class CCliProgressBar {
public:
    // A disabled bar draws nothing: output that is not a terminal gets no
    // carriage returns in between its lines.
    CCliProgressBar(std::ostream& out, bool enabled) : m_out(out), m_bEnabled(enabled) {}

    // Draws the bar at `percent` (held within 0 to 100).
    void Show(int percent);
    // Erases a drawn bar, so that the next line starts on a clean line.
    void Clear();

    static constexpr int kCells = 30;

private:
    std::ostream& m_out;
    bool m_bEnabled;
    bool m_bDrawn = false;
    int m_nShown = -1;
};
