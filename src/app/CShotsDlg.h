// The Shots window: thumbnails of the pictures in the folder the next shot
// goes to, newest first, kept up to date as shots arrive. Choosing one shows
// it in the main window's picture area. A separate window, like the
// histogram window, so the main window keeps its layout. "Make movie..."
// makes a movie of the pictures selected (all of them when none is), in
// the order they were taken (CShotsMovieMaker).
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QIcon>
#include <QWidget>
#include <functional>
#include <string>

class QFileInfo;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class CShotsMovieMaker;

class CShotsDlg : public QWidget {
public:
    static constexpr int kThumbnailWidth = 160;
    static constexpr int kThumbnailHeight = 120;

    // `folder` gives the host folder to show, asked at every refresh (the
    // dated folder changes at midnight and with More Settings); `chosen` is
    // called with the host path of the picture the user picks.
    CShotsDlg(std::function<std::string()> folder, std::function<void(const std::string&)> chosen,
              QWidget* parent = nullptr);

    // Lists the folder again; cheap when nothing changed. Only pictures new
    // to the list, or changed since, have their thumbnails read.
    void Refresh();
    QListWidget& List() { return *m_pList; }
    // Host paths of the listed pictures, in the order shown.
    std::vector<std::string> Shown() const;
    // How many thumbnails have been read from disk so far.
    int ThumbnailsRead() const { return m_nThumbnailsRead; }

    // Asks where the movie goes, `suggested` first; "" when the user
    // declines. A save dialog unless replaced (tests).
    using OutputChooser = std::function<std::string(const std::string& suggested)>;
    void SetOutputChooser(OutputChooser chooser) { m_chooseOutput = std::move(chooser); }
    // The pictures a movie would be made of now, oldest first.
    std::vector<std::string> MoviePictures() const;
    // What the movie line says ("Making ...", the result, the error).
    std::string MovieStatus() const;
    bool MakingMovie() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A thumbnail as it was read, with the file's time and size then.
    struct CThumbnail {
        qint64 nModified = 0;
        qint64 nSize = 0;
        QIcon icon;
    };

    void Choose(QListWidgetItem* item);
    void OnMakeMovie();
    void OnMovieFinished(bool written, const std::string& text);
    QIcon ThumbnailOf(const QFileInfo& file, QHash<QString, CThumbnail>& kept);

    std::function<std::string()> m_folder;
    std::function<void(const std::string&)> m_chosen;
    QListWidget* m_pList;
    QPushButton* m_pMovieButton;
    QLabel* m_pMovieStatus;
    CShotsMovieMaker* m_pMovieMaker;
    OutputChooser m_chooseOutput;
    QFileSystemWatcher m_watcher;
    std::string m_strFolder;
    std::string m_strListing;                 // names and times of the last listing
    QHash<QString, CThumbnail> m_thumbnails;  // of the pictures listed, by path
    int m_nThumbnailsRead = 0;
};
