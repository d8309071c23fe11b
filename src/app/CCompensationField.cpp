#include "app/CCompensationField.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>

#include "app/CShootingControlsView.h"
#include "shooting/ShootingLists.h"
#include "shooting/TypedValues.h"

namespace {

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Leaving the field for its own drop-down list is not leaving it.
bool IsLeaving(const QEvent* event) {
    return event->type() == QEvent::FocusOut &&
           static_cast<const QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
}

}  // namespace

CCompensationField::CCompensationField(QComboBox& list, std::string strName, Notice notice)
    : QObject(&list), m_list(list), m_strName(std::move(strName)), m_notice(std::move(notice)) {
    // The field's keys and focus arrive at the list, its line edit's proxy.
    m_list.installEventFilter(this);
}

bool CCompensationField::Confirm() {
    const int current = m_list.currentIndex();
    const QString shown = m_list.currentText();
    if (current >= 0 && shown == m_list.itemText(current)) return true;
    if (current < 0 && shown.trimmed().isEmpty()) return true;  // nothing chosen, nothing typed
    const std::string typed = shown.trimmed().toStdString();
    const int item = CompensationItemOfTyped(typed);
    if (item >= 0) {
        CShootingControlsView::Select(&m_list, item);
        return true;
    }
    // Back to what the next shot sends: the item selected before, or none
    // (the camera's own setting stays).
    CShootingControlsView::Select(&m_list, current);
    m_list.setEditText(current >= 0 ? m_list.itemText(current) : QString());
    const std::string used =
        current >= 0 ? m_list.itemText(current).toStdString() : "the camera's own setting";
    m_notice(m_strName + " \"" + typed + "\" is not in the list; the shot uses " + used);
    return false;
}

bool CCompensationField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_list) return false;
    if (IsEnter(event)) {
        // Confirmed here, and kept from the dialog, whose default button
        // would release the shutter.
        Confirm();
        return true;
    }
    if (IsLeaving(event)) Confirm();
    return false;
}
