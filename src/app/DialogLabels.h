// Accessible names and label buddies for a dialog laid out from a template:
// each field, list or slider takes the label that stands just to its left on
// its row, or just above it, as its buddy (so the label's mnemonic and a
// screen reader find the control) and as its accessible name; buttons and
// check boxes are named by their captions.
#pragma once

#include <QString>
#include <vector>

#include "app/CDialogTemplate.h"

class QWidget;

// `widgets[i]` is the widget made for `resource.controls[i]`.
void LabelControls(const CDialogResource& resource, const std::vector<QWidget*>& widgets);

// A caption as a name: no '&' mnemonic marks, no final colon.
QString AccessibleNameOf(const QString& caption);
