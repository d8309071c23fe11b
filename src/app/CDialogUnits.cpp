/*
 * Measures a font once for its base units, then turns dialog units into pixels by integer
 * arithmetic.
 */
#include "app/CDialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

CDialogUnits::CDialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    // Windows rounds the average width of the 52 letters to whole pixels.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds to nearest: 340 pixels for 52 letters give 13, then 14 / 2 = 7.
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    if (m_nBaseX < 1) m_nBaseX = 1;
    if (m_nBaseY < 1) m_nBaseY = 1;
}

// Halves round away from zero, so 7 units at base 6 and divisor 4 give 11, and -7 give -11.
int CDialogUnits::Scale(int units, int base, int divisor) {
    long long product = static_cast<long long>(units) * base;
    long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor
                                         : -((-product + half) / divisor));
}

namespace {
int g_nDotsPerInch = 0;  // 0: the screen's own
constexpr int kDialogPoints = 8;
}  // namespace

void CDialogUnits::SetDotsPerInchForTests(int dpi) {
    g_nDotsPerInch = dpi;
}

QFont CDialogUnits::DialogFont() {
    QFont font = QApplication::font();
    // The 36 rounds to nearest: 96 dpi gives 804 / 72 = 11 pixels.
    if (g_nDotsPerInch > 0)
        font.setPixelSize((kDialogPoints * g_nDotsPerInch + 36) / 72);
    else
        font.setPointSize(kDialogPoints);
    font.setStretch(QFont::SemiCondensed);
    return font;
}
