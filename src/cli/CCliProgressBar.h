// The transfer progress of a picture, drawn on the terminal's live line.
#pragma once

#include "cli/CCliLiveLine.h"

class CCliProgressBar {
public:
    explicit CCliProgressBar(CCliLiveLine& line) : m_line(line) {}

    // Draws the bar at `percent` (held within 0 to 100).
    void Show(int percent);
    // Erases a drawn bar, so that the next line starts on a clean line; a
    // status on the live line stays.
    void Clear();

    static constexpr int kCells = 30;

private:
    CCliLiveLine& m_line;
};
