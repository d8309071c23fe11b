/*
 * Measures a font once, on construction, and converts dialog units to pixels from the two base
 * sizes kept.
 */
#include "app/CDialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

CDialogUnits::CDialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    // Windows rounds the average width of the 52 letters to whole pixels.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // width / 26 is twice the average letter width, so the halving rounds: 338 pixels give 13,
    // then 7.
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    if (m_nBaseX < 1) m_nBaseX = 1;
    if (m_nBaseY < 1) m_nBaseY = 1;
}

int CDialogUnits::Scale(int units, int base, int divisor) {
    // Negatives are rounded by magnitude: at base 6 and divisor 4, units 3 and -3 give 5 and -5.
    long long product = static_cast<long long>(units) * base;
    long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor
                                         : -((-product + half) / divisor));
}

QFont CDialogUnits::DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setStretch(QFont::SemiCondensed);
    return font;
}
