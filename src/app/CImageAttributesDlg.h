// The Image Attributes dialog: the shooting attributes of the last picture,
// read-only, with an OK button.
#pragma once

#include <QDialog>
#include <string>

class CImageAttributesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdText = 1063;
    static constexpr int kIdOk = 1;

    explicit CImageAttributesDlg(QWidget* parent = nullptr);

    // The attribute text with its CR LF line breaks; shown from the next
    // exec() on.
    std::string m_strText;

    int exec() override;
};
