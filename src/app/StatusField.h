// One-line status fields (the main window's, the Time Lapse dialog's): a
// text longer than the field is shown from its start, and can be read whole
// in the field's tip.
#pragma once

#include <QString>

class QLineEdit;

// Shows `text` in `field` from its first letter. The tip holds `tip` (what
// the field always says on hovering, may be empty) and, while the text is
// wider than the field, the whole text after it, wrapped.
void ShowStatusField(QLineEdit& field, const QString& text, const QString& tip = {});

// Whether `text` can be read whole in `field`.
bool FitsStatusField(const QLineEdit& field, const QString& text);
