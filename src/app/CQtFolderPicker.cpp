#include "app/CQtFolderPicker.h"

#include <QDir>
#include <QFileDialog>

bool CQtFolderPicker::PickFolder(QWidget* owner, const QString& title, std::string* hostPath) {
    // Starts at the top of the file system, where every drive is below.
    QString folder = QFileDialog::getExistingDirectory(owner, title, QDir::rootPath(),
                                                       QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled; *hostPath then keeps its old value.
    if (folder.isEmpty()) return false;
    *hostPath = QDir::cleanPath(folder).toStdString();
    return true;
}
