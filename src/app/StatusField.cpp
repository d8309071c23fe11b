#include "app/StatusField.h"

#include <QLineEdit>

bool FitsStatusField(const QLineEdit& field, const QString& text) {
    // The field's frame and text margins take about a letter on each side.
    const int room = field.contentsRect().width() - 2 * field.fontMetrics().averageCharWidth();
    return field.fontMetrics().horizontalAdvance(text) <= room;
}

void ShowStatusField(QLineEdit& field, const QString& text, const QString& tip) {
    field.setText(text);
    field.setCursorPosition(0);
    if (FitsStatusField(field, text)) {
        field.setToolTip(tip);
        return;
    }
    // Rich text, so the tip wraps the long line instead of running across
    // the screen.
    QString whole = QStringLiteral("<p>");
    if (!tip.isEmpty()) whole += tip.toHtmlEscaped() + QStringLiteral("<br>");
    whole += text.toHtmlEscaped() + QStringLiteral("</p>");
    field.setToolTip(whole);
}
