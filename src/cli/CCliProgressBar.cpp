#include "cli/CCliProgressBar.h"

#include <algorithm>
#include <string>

namespace {

// "[" cells "] " and "100%".
constexpr size_t kLineWidth = CCliProgressBar::kCells + 7;

}  // namespace

void CCliProgressBar::Show(int percent) {
    if (!m_bEnabled) return;
    percent = std::clamp(percent, 0, 100);
    // Redrawing an unchanged bar would only flood a slow terminal.
    if (m_bDrawn && percent == m_nShown) return;
    const int filled = percent * kCells / 100;
    std::string line = "\r[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(kCells - filled), '-');
    line += "] ";
    const std::string number = std::to_string(percent);
    line.append(3 - number.size(), ' ');
    line += number + "%";
    m_out << line << std::flush;
    m_bDrawn = true;
    m_nShown = percent;
}

void CCliProgressBar::Clear() {
    if (!m_bDrawn) return;
    m_out << '\r' << std::string(kLineWidth, ' ') << '\r' << std::flush;
    m_bDrawn = false;
    m_nShown = -1;
}
