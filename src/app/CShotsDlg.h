// The Shots window: thumbnails of the pictures in the folder the next shot
// goes to, newest first, kept up to date as shots arrive. Choosing one shows
// it in the main window's picture area. A separate window, like the
// histogram window, so the main window keeps its layout.
#pragma once

#include <QFileSystemWatcher>
#include <QWidget>
#include <functional>
#include <string>

class QListWidget;
class QListWidgetItem;

class CShotsDlg : public QWidget {
public:
    static constexpr int kThumbnailWidth = 160;
    static constexpr int kThumbnailHeight = 120;

    // `folder` gives the host folder to show, asked at every refresh (the
    // dated folder changes at midnight and with More Settings); `chosen` is
    // called with the host path of the picture the user picks.
    CShotsDlg(std::function<std::string()> folder, std::function<void(const std::string&)> chosen,
              QWidget* parent = nullptr);

    // Lists the folder again; cheap when nothing changed.
    void Refresh();
    QListWidget& List() { return *m_pList; }
    // Host paths of the listed pictures, in the order shown.
    std::vector<std::string> Shown() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Choose(QListWidgetItem* item);

    std::function<std::string()> m_folder;
    std::function<void(const std::string&)> m_chosen;
    QListWidget* m_pList;
    QFileSystemWatcher m_watcher;
    std::string m_strFolder;
    std::string m_strListing;  // names and times of the last listing
};
