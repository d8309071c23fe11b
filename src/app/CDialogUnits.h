// Dialog units as Windows defines them: a quarter of the dialog font's
// average character width horizontally and an eighth of its height
// vertically, so that a template laid out for one font keeps its proportions
// in another.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }

    int X(int units) const { return Scale(units, m_nBaseX, 4); }
    int Y(int units) const { return Scale(units, m_nBaseY, 8); }
    QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }
    QSize Size(int cx, int cy) const { return {X(cx), Y(cy)}; }

    // The font every dialog of the program uses: the application's sans
    // family at 8 points, semi-condensed where the family has such a face,
    // which comes closest to the 6 x 13 base units the templates were drawn for.
    static QFont DialogFont();
    // Lays the dialogs made from now on out for a screen of `dpi` logical
    // dots per inch instead of the screen's own (0), as a test of how the
    // windows fit at 144 dpi on a platform that only has 96.
    static void SetDotsPerInchForTests(int dpi);

private:
    // units * base / divisor, rounded to the nearest pixel.
    static int Scale(int units, int base, int divisor);

    int m_nBaseX;
    int m_nBaseY;
};
