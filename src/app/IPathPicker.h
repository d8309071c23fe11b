// The desktop's pickers as a small interface, so the More Settings dialog
// can ask for a folder, the Time Lapse dialog for a record to resume, and
// tests can answer in their place.
#pragma once

#include <QString>
#include <string>

class QWidget;

class IPathPicker {
public:
    virtual ~IPathPicker() = default;
    // Lets the user pick a folder of the file system. True with the host
    // path of the folder; false when the user cancelled.
    virtual bool PickFolder(QWidget* owner, const QString& title, std::string* hostPath) = 0;
    // Lets the user pick an existing file, starting in `folder` (a host
    // path) and showing the files `filter` names ("Records (*.csv)").
    virtual bool PickFile(QWidget* owner, const QString& title, const std::string& folder,
                          const QString& filter, std::string* hostPath) = 0;
};
