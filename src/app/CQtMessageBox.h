// Message boxes of the windows: a modal QMessageBox with the caption, the
// icon and Ok or Yes/No, owned by a window so it stays in front of it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/MessageBox.h"

class CQtMessageBox : public platform::IMessageBox {
public:
    explicit CQtMessageBox(QWidget* owner) : m_owner(owner) {}

    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override;

private:
    QPointer<QWidget> m_owner;
};
