// A dialog laid out from a table of controls, as a Windows dialog template
// is: every control has its kind, id, caption or items and its rectangle in
// dialog units. Each control is a direct child of the dialog named "ctl<id>",
// so code and tests find it by the id alone.
#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "app/CDialogUnits.h"

enum class CtlKind {
    Label,
    GroupBox,
    PushButton,
    DefPushButton,
    CheckBox,
    DropList,      // a drop-down list: pick an item only
    EditableList,  // a drop-down list whose field takes any text
    Edit,
    ReadOnlyEdit,
    ReadOnlyMultiLineEdit,
    VerticalSlider,  // tick marks on both sides
    ProgressBar,     // smooth, 0 to 100
    Picture,         // takes the size of the pixmap it shows
};

// Style bits.
constexpr unsigned kCtlBorder = 1;  // edit fields: a sunken border
constexpr unsigned kCtlSorted = 2;  // lists: items kept in alphabetical order

// The id of labels and group boxes that nothing refers to.
constexpr int kNoId = -1;

struct CDialogControl {
    int nId;
    CtlKind kind;
    std::string strCaption;
    std::vector<std::string> items;
    // Dialog units. For lists the height is that of the dropped list; the
    // closed list is one line high.
    int x, y, cx, cy;
    unsigned style = 0;
};

struct CDialogResource {
    std::string strTitle;
    int cx, cy;  // client area, dialog units
    std::vector<CDialogControl> controls;
};

class CDialogTemplate {
public:
    // Gives `dialog` the dialog font, the title and a fixed client size, and
    // creates every control of the table in its order (later controls lie
    // above earlier ones, so group boxes come before what they frame).
    // Returns the dialog units of the dialog's font.
    static CDialogUnits Apply(QWidget& dialog, const CDialogResource& resource);

    static QString ObjectName(int id) { return QStringLiteral("ctl%1").arg(id); }

private:
    static QWidget* Create(QWidget& dialog, const CDialogControl& control,
                           const CDialogUnits& units);
};

// The control of the given id, or null when there is none of that type.
template <typename T>
T* Control(const QWidget& dialog, int id) {
    return dialog.findChild<T*>(CDialogTemplate::ObjectName(id), Qt::FindDirectChildrenOnly);
}
