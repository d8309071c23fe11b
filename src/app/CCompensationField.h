// An editable compensation list of the main window (Exposure Comp, Flash
// Comp). What is typed there is confirmed by Enter or by leaving the field:
// a value that names an item ("0.3", "1/3", "+1/3") selects that item, which
// is what the next shot sends; anything else is refused with a notice and
// the field shows again the item that will be sent. Enter in the field never
// presses the window's default button (Release).
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QComboBox;

class CCompensationField : public QObject {
public:
    using Notice = std::function<void(const std::string& text)>;

    // `strName` names the setting in a notice ("Exposure compensation").
    CCompensationField(QComboBox& list, std::string strName, Notice notice);

    // Confirms what the field shows; false when it was refused.
    bool Confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox& m_list;
    std::string m_strName;
    Notice m_notice;
};
