#include "app/DialogLabels.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <cstdlib>

namespace {

// How far a label may stand from its control, in dialog units.
constexpr int kMaxGapLeft = 16;
constexpr int kMaxGapAbove = 6;
constexpr int kRowSlack = 4;
constexpr int kColumnSlack = 4;

bool TakesALabel(CtlKind kind) {
    switch (kind) {
        case CtlKind::DropList:
        case CtlKind::EditableList:
        case CtlKind::Edit:
        case CtlKind::ReadOnlyEdit:
        case CtlKind::ReadOnlyMultiLineEdit:
        case CtlKind::VerticalSlider:
            return true;
        default:
            return false;
    }
}

// The gap from `label` to `control` when the label stands on the control's
// row to its left, else -1.
int GapLeft(const CDialogControl& label, const CDialogControl& control) {
    const int gap = control.x - (label.x + label.cx);
    if (gap < -2 || gap > kMaxGapLeft) return -1;
    return std::abs(label.y - control.y) <= kRowSlack ? std::max(gap, 0) : -1;
}

// The gap when the label stands just above the control, at its left edge.
int GapAbove(const CDialogControl& label, const CDialogControl& control) {
    const int gap = control.y - (label.y + label.cy);
    if (gap < 0 || gap > kMaxGapAbove) return -1;
    return std::abs(label.x - control.x) <= kColumnSlack ? gap : -1;
}

// The index of the label that belongs to control `c`, or -1.
int LabelOf(const CDialogResource& resource, size_t c) {
    const CDialogControl& control = resource.controls[c];
    int best = -1, bestGap = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        for (size_t i = 0; i < resource.controls.size(); ++i) {
            const CDialogControl& label = resource.controls[i];
            if (label.kind != CtlKind::Label || label.strCaption.empty()) continue;
            const int gap = pass == 0 ? GapLeft(label, control) : GapAbove(label, control);
            if (gap >= 0 && (best < 0 || gap < bestGap)) {
                best = static_cast<int>(i);
                bestGap = gap;
            }
        }
    }
    return best;
}

}  // namespace

QString AccessibleNameOf(const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

void LabelControls(const CDialogResource& resource, const std::vector<QWidget*>& widgets) {
    for (size_t c = 0; c < resource.controls.size() && c < widgets.size(); ++c) {
        QWidget* widget = widgets[c];
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setAccessibleName(AccessibleNameOf(button->text()));
            continue;
        }
        if (!TakesALabel(resource.controls[c].kind)) continue;
        const int label = LabelOf(resource, c);
        if (label < 0) continue;
        auto* labelWidget = qobject_cast<QLabel*>(widgets[static_cast<size_t>(label)]);
        if (!labelWidget) continue;
        labelWidget->setBuddy(widget);
        widget->setAccessibleName(AccessibleNameOf(labelWidget->text()));
    }
}
