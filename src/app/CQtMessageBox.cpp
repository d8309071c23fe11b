/*
 * Translates the platform's icon and button choices into a QMessageBox, blocks until it is
 * answered, and translates the answer back.
 */
#include "app/CQtMessageBox.h"

#include <QMessageBox>

#include "app/TextFromBytes.h"

namespace {

QMessageBox::Icon ToQtIcon(platform::MbIcon icon) {
    switch (icon) {
        case platform::MbIcon::Stop:
            return QMessageBox::Critical;
        case platform::MbIcon::Exclamation:
            return QMessageBox::Warning;
        case platform::MbIcon::Information:
            return QMessageBox::Information;
        case platform::MbIcon::Question:
            return QMessageBox::Question;
        case platform::MbIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

platform::MbAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                       platform::MbIcon icon, platform::MbButtons buttons) {
    // m_owner is a QPointer, so if the owner window is already destroyed this passes null and the
    // box opens without a parent.
    QMessageBox box(ToQtIcon(icon), TextFromBytes(caption), TextFromBytes(text),
                    QMessageBox::NoButton, m_owner.data());
    // The texts are the program's own, never markup: show them as written.
    box.setTextFormat(Qt::PlainText);
    if (buttons == platform::MbButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    int answer = box.exec();
    // With a single button, closing the box by any means counts as Ok.
    if (buttons == platform::MbButtons::Ok) return platform::MbAnswer::Ok;
    // Anything other than Yes is No, including Esc or closing the box, although Enter starts on
    // Yes.
    return answer == QMessageBox::Yes ? platform::MbAnswer::Yes : platform::MbAnswer::No;
}
