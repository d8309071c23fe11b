// The pickers of the desktop (QFileDialog).
#pragma once

#include "app/IPathPicker.h"

class CQtPathPicker : public IPathPicker {
public:
    // Folders only.
    bool PickFolder(QWidget* owner, const QString& title, std::string* hostPath) override;
    bool PickFile(QWidget* owner, const QString& title, const std::string& folder,
                  const QString& filter, std::string* hostPath) override;
};
