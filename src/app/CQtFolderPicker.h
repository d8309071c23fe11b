// The folder picker of the desktop (QFileDialog), showing folders only.
#pragma once

#include "app/IFolderPicker.h"

class CQtFolderPicker : public IFolderPicker {
public:
    bool PickFolder(QWidget* owner, const QString& title, std::string* hostPath) override;
};
