/*
 * Runs the modal Qt file dialogs and hands back a cleaned path; on Cancel both methods return
 * false and leave *hostPath as it was.
 */
#include "app/CQtPathPicker.h"

#include <QDir>
#include <QFileDialog>

bool CQtPathPicker::PickFolder(QWidget* owner, const QString& title, std::string* hostPath) {
    // Starts at the top of the file system, where every drive is below.
    QString folder = QFileDialog::getExistingDirectory(owner, title, QDir::rootPath(),
                                                       QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return false;
    *hostPath = QDir::cleanPath(folder).toStdString();
    return true;
}

bool CQtPathPicker::PickFile(QWidget* owner, const QString& title, const std::string& folder,
                             const QString& filter, std::string* hostPath) {
    // Without a folder the dialog starts in the user's home directory, not at the root as
    // PickFolder does.
    const QString start = folder.empty() ? QDir::homePath() : QString::fromStdString(folder);
    QString file = QFileDialog::getOpenFileName(owner, title, start, filter);
    if (file.isEmpty()) return false;
    *hostPath = QDir::cleanPath(file).toStdString();
    return true;
}
