// The folder picker as a small interface, so the More Settings dialog can
// ask for a folder and tests can answer in its place.
#pragma once

#include <QString>
#include <string>

class QWidget;

class IFolderPicker {
public:
    virtual ~IFolderPicker() = default;
    // Lets the user pick a folder of the file system. True with the host
    // path of the folder; false when the user cancelled.
    virtual bool PickFolder(QWidget* owner, const QString& title, std::string* hostPath) = 0;
};
