#include "app/CDialogTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "app/DialogLabels.h"

namespace {

// The templates keep their controls this many dialog units from the edges.
constexpr int kWindowMargin = 4;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Read-only fields have the face colour behind their text, as on Windows,
// so they do not look like something to type into.
void GiveReadOnlyLook(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    widget->setPalette(palette);
}

QWidget* CreateList(QWidget& dialog, const CDialogControl& control, const CDialogUnits& units,
                    QRect* rect) {
    auto* list = new QComboBox(&dialog);
    bool editable = control.kind == CtlKind::EditableList;
    list->setEditable(editable);
    if (editable) {
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);  // the field takes the text as typed
    }
    std::vector<std::string> items = control.items;
    if (control.style & kCtlSorted) {
        std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
            return QString::compare(Text(a), Text(b), Qt::CaseInsensitive) < 0;
        });
    }
    for (const std::string& item : items) list->addItem(Text(item));
    list->setCurrentIndex(-1);

    // A closed list is one line high, whatever height the template gives.
    int lineHeight = std::clamp(list->sizeHint().height(), units.Y(12), units.Y(14));
    int itemHeight = QFontMetrics(list->font()).height() + 2;
    list->setMaxVisibleItems(std::max(1, (units.Y(control.cy) - lineHeight) / itemHeight));
    rect->setHeight(lineHeight);
    // The items were measured in the template's font; where this font's
    // letters come out wider, the list grows just enough to show its longest.
    if (!editable) rect->setWidth(std::max(rect->width(), list->sizeHint().width()));
    return list;
}

QWidget* CreateEdit(QWidget& dialog, const CDialogControl& control) {
    auto* edit = new QLineEdit(&dialog);
    edit->setFrame((control.style & kCtlBorder) != 0);
    if (control.kind == CtlKind::ReadOnlyEdit) {
        edit->setReadOnly(true);
        GiveReadOnlyLook(edit);
    }
    edit->setText(Text(control.strCaption));
    return edit;
}

// Narrows the widget's letters (down to three quarters of their width) until
// its caption fits `width` pixels.
void CondenseToFit(QWidget* widget, int width) {
    QFont font = widget->font();
    for (int stretch = font.stretch() > 0 ? font.stretch() : 100;
         widget->sizeHint().width() > width && stretch > 75;) {
        stretch -= 5;
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

// The same for a button's caption, which must keep clear of its frame.
void CondenseCaptionToFit(QPushButton* button, int width) {
    constexpr int kFrameClearance = 4;
    QFont font = button->font();
    for (int stretch = font.stretch() > 0 ? font.stretch() : 100;
         button->fontMetrics().horizontalAdvance(button->text()) + kFrameClearance > width &&
         stretch > 75;) {
        stretch -= 5;
        font.setStretch(stretch);
        button->setFont(font);
    }
}

}  // namespace

CDialogUnits CDialogTemplate::Apply(QWidget& dialog, const CDialogResource& resource) {
    dialog.setFont(CDialogUnits::DialogFont());
    CDialogUnits units(dialog.font());
    dialog.setWindowTitle(Text(resource.strTitle));
    dialog.setFixedSize(units.Size(resource.cx, resource.cy));
    std::vector<QWidget*> widgets;
    for (const CDialogControl& control : resource.controls) {
        QWidget* widget = Create(dialog, control, units);
        if (control.nId != kNoId) widget->setObjectName(ObjectName(control.nId));
        widgets.push_back(widget);
    }
    LabelControls(resource, widgets);
    return units;
}

QWidget* CDialogTemplate::Create(QWidget& dialog, const CDialogControl& control,
                                 const CDialogUnits& units) {
    QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case CtlKind::Label: {
            auto* label = new QLabel(Text(control.strCaption), &dialog);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Never cut a caption off when this font's letters are wider
            // than the template's: narrow the letters first, so the caption
            // keeps clear of the control beside it, then widen what is left.
            CondenseToFit(label, rect.width());
            rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
            widget = label;
            break;
        }
        case CtlKind::GroupBox:
            widget = new QGroupBox(Text(control.strCaption), &dialog);
            break;
        case CtlKind::PushButton:
        case CtlKind::DefPushButton: {
            auto* button = new QPushButton(Text(control.strCaption), &dialog);
            button->setDefault(control.kind == CtlKind::DefPushButton);
            CondenseCaptionToFit(button, rect.width());
            widget = button;
            break;
        }
        case CtlKind::CheckBox: {
            auto* box = new QCheckBox(Text(control.strCaption), &dialog);
            CondenseToFit(box, rect.width());
            widget = box;
            break;
        }
        case CtlKind::DropList:
        case CtlKind::EditableList:
            widget = CreateList(dialog, control, units, &rect);
            break;
        case CtlKind::Edit:
        case CtlKind::ReadOnlyEdit:
            widget = CreateEdit(dialog, control);
            break;
        case CtlKind::ReadOnlyMultiLineEdit: {
            auto* edit = new QPlainTextEdit(&dialog);
            edit->setReadOnly(true);
            GiveReadOnlyLook(edit);
            edit->setPlainText(Text(control.strCaption));
            widget = edit;
            break;
        }
        case CtlKind::VerticalSlider: {
            auto* slider = new QSlider(Qt::Vertical, &dialog);
            slider->setTickPosition(QSlider::TicksBothSides);
            widget = slider;
            break;
        }
        case CtlKind::ProgressBar: {
            auto* bar = new QProgressBar(&dialog);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            widget = bar;
            break;
        }
        case CtlKind::Picture: {
            auto* picture = new QLabel(&dialog);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = picture;
            break;
        }
    }
    // A control that grew for its text still ends inside the window, short of
    // its margin; the tests see to it that nothing needs that much.
    const int right = dialog.width() - units.X(kWindowMargin);
    if (rect.right() >= right && rect.left() < right) rect.setRight(right - 1);
    widget->setGeometry(rect);
    return widget;
}
