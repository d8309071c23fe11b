/*
 * Turns a percentage into a fixed-width text bar and draws it as transient text, which Clear can
 * erase without touching a kept status.
 */
#include "cli/CCliProgressBar.h"

#include <algorithm>
#include <string>

void CCliProgressBar::Show(int percent) {
    percent = std::clamp(percent, 0, 100);
    // Rounds down: 50 fills 15 of the 30 cells, and 99 fills 29, so only 100 shows a full bar.
    const int filled = percent * kCells / 100;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kCells - filled), '-');
    line += "] ";
    const std::string number = std::to_string(percent);
    line.append(3 - number.size(), ' ');
    line += number + "%";
    // A status drawn before stays on its own line above the bar.
    if (!m_line.ShowsTransient()) m_line.MakeRoom();
    m_line.Draw(line, CCliLiveLine::Kind::Transient);
}

void CCliProgressBar::Clear() {
    if (m_line.ShowsTransient()) m_line.Clear();
}
