/*
 * Shows the pictures of one folder as a list of thumbnails, hands the path of a chosen one to the
 * owner, and has movies made of them. Refresh does the listing: it runs when the window is shown
 * and when the watched folder changes, and rebuilds the list only if the files differ from the
 * last listing. Each item carries its file's absolute path under Qt::UserRole, which Choose, Shown
 * and MoviePictures read back. The movie button starts a movie or stops the running one;
 * OnMovieFinished then sets the status line and restores the button.
 */
#include "app/CShotsDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CShotsMovieMaker.h"
#include "app/PictureFile.h"

namespace {

// A picture of a shot: IMG_nnnn.jpg, or the raw file (its .thm is its
// thumbnail, not a picture of its own).
bool IsPicture(const QFileInfo& file) {
    // Lower case first, so that IMG_0001.JPG and IMG_0002.CRW count too.
    const QString suffix = file.suffix().toLower();
    return file.isFile() &&
           file.fileName().startsWith(QLatin1String("IMG_"), Qt::CaseInsensitive) &&
           (suffix == QLatin1String("jpg") || suffix == QLatin1String("crw"));
}

// The result has the full thumbnail size whatever the picture's shape, and stays a plain gray
// frame when there is no JPEG to read or it cannot be decoded.
QPixmap Thumbnail(const std::string& hostPath) {
    QPixmap frame(CShotsDlg::kThumbnailWidth, CShotsDlg::kThumbnailHeight);
    frame.fill(Qt::lightGray);
    const std::string jpeg = ThumbnailFileOf(hostPath);
    if (jpeg.empty()) return frame;
    QImageReader reader(QString::fromStdString(jpeg), "JPEG");
    // The size comes from the reader before the picture is decoded, so the decoder can deliver it
    // small at once. A 1500 x 1000 picture becomes 160 x 106.
    const QSize size = reader.size().scaled(CShotsDlg::kThumbnailWidth, CShotsDlg::kThumbnailHeight,
                                            Qt::KeepAspectRatio);
    if (size.isValid()) reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull()) return frame;
    QPainter painter(&frame);
    // Centred in the frame: an image 106 high leaves (120 - 106) / 2 = 7 gray rows above it.
    painter.drawImage((frame.width() - image.width()) / 2, (frame.height() - image.height()) / 2,
                      image);
    return frame;
}

}  // namespace

CShotsDlg::CShotsDlg(std::function<std::string()> folder,
                     std::function<void(const std::string&)> chosen, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(std::move(folder)), m_chosen(std::move(chosen)) {
    setObjectName(QStringLiteral("shotsWindow"));
    setWindowTitle(QStringLiteral("Shots"));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("shotsList"));
    m_pList->setAccessibleName(QStringLiteral("Pictures in the current folder"));
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setSpacing(6);
    // Lets the view measure one item for all, which holds because Thumbnail gives every icon the
    // same size.
    m_pList->setUniformItemSizes(true);
    // Ctrl and Shift choose several, for a movie of them.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pMovieButton = new QPushButton(QStringLiteral("Make movie..."), this);
    m_pMovieButton->setObjectName(QStringLiteral("shotsMakeMovie"));
    m_pMovieButton->setToolTip(QStringLiteral(
        "A movie of the pictures selected (all of them when none is), oldest first"));
    m_pMovieStatus = new QLabel(this);
    m_pMovieStatus->setObjectName(QStringLiteral("shotsMovieStatus"));
    m_pMovieStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pMovieMaker = new CShotsMovieMaker(
        [this](bool written, const std::string& text) { OnMovieFinished(written, text); }, this);
    auto* movieRow = new QHBoxLayout;
    movieRow->setContentsMargins(6, 0, 6, 6);
    movieRow->addWidget(m_pMovieButton);
    movieRow->addWidget(m_pMovieStatus, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    layout->addLayout(movieRow);
    connect(m_pMovieButton, &QPushButton::clicked, this, [this] { OnMakeMovie(); });
    // With 160 x 120 thumbnails this is 760 x 360.
    resize(4 * (kThumbnailWidth + 24) + 24, 2 * (kThumbnailHeight + 48) + 24);

    // A click or the keyboard's Enter chooses; moving the selection with
    // the arrow keys shows each picture in turn.
    connect(m_pList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Choose(item); });
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(item); });
    // The focus test keeps current-item changes made while the user is elsewhere from choosing a
    // picture. A click can come through here and through itemClicked, so m_chosen may get the same
    // path twice.
    connect(m_pList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem*) {
                if (item && m_pList->hasFocus()) Choose(item);
            });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Refresh(); });
}

void CShotsDlg::showEvent(QShowEvent* event) {
    // Asks for the folder again, since a different folder name from m_folder raises no watcher
    // signal.
    Refresh();
    QWidget::showEvent(event);
}

// Compares a text made of the files' names, times and sizes with that of the last listing, and
// touches the list widget only when they differ.
void CShotsDlg::Refresh() {
    const std::string folder = m_folder ? m_folder() : std::string();
    if (folder != m_strFolder) {
        // Changes in the folder left behind must not refresh the list any more. Qt warns when
        // removePaths gets an empty list, hence the test.
        if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
        m_strFolder = folder;
        if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
            m_watcher.addPath(QString::fromStdString(folder));
        m_strListing.clear();
    }
    setWindowTitle(QStringLiteral("Shots - ") + QString::fromStdString(folder));

    QFileInfoList files;
    for (const QFileInfo& file : QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files))
        if (IsPicture(file)) files.push_back(file);
    // Newest first; pictures of the same second by number, highest first.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified()) return a.lastModified() > b.lastModified();
        // Names compare as text, which follows the numbers while they have equally many digits:
        // IMG_0012.jpg comes before IMG_0011.jpg.
        return a.fileName() > b.fileName();
    });
    std::string listing;
    for (const QFileInfo& file : files)
        listing += file.fileName().toStdString() + "|" +
                   std::to_string(file.lastModified().toMSecsSinceEpoch()) + "|" +
                   std::to_string(file.size()) + "\n";
    // The count matters after a change of folder, which empties m_strListing: going from three
    // pictures to a folder with none compares two empty texts, and only 3 against 0 shows that the
    // old items must go.
    if (listing == m_strListing && m_pList->count() == files.size()) return;
    m_strListing = listing;

    // Kept as a path because clear() deletes the items; the item with the same path becomes
    // current again below, if its file is still listed.
    const QString current =
        m_pList->currentItem() ? m_pList->currentItem()->data(Qt::UserRole).toString() : QString();
    // Listing again chooses nothing: the main window keeps what it shows.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    QHash<QString, CThumbnail> kept;
    for (const QFileInfo& file : files) {
        // Passing the list as parent appends the item, so the list keeps the order of the sorted
        // files.
        auto* item = new QListWidgetItem(ThumbnailOf(file, kept), file.fileName(), m_pList);
        item->setData(Qt::UserRole, file.absoluteFilePath());
        item->setToolTip(file.absoluteFilePath());
        if (file.absoluteFilePath() == current) m_pList->setCurrentItem(item);
    }
    // Pictures no longer listed drop out.
    m_thumbnails = std::move(kept);
}

// A shot adds one picture to a folder that may hold thousands: the others
// keep the thumbnails read for them, unless their file changed.
QIcon CShotsDlg::ThumbnailOf(const QFileInfo& file, QHash<QString, CThumbnail>& kept) {
    // Looks in the previous listing's m_thumbnails and copies a match into `kept`, which replaces
    // that table once all files are done. A gray frame is kept like any other thumbnail, until the
    // file's time or size changes.
    const QString path = file.absoluteFilePath();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const auto found = m_thumbnails.constFind(path);
    if (found != m_thumbnails.constEnd() && found->nModified == modified &&
        found->nSize == file.size())
        return kept.insert(path, *found)->icon;
    ++m_nThumbnailsRead;
    const CThumbnail thumbnail{modified, file.size(), QIcon(Thumbnail(path.toStdString()))};
    return kept.insert(path, thumbnail)->icon;
}

std::vector<std::string> CShotsDlg::Shown() const {
    std::vector<std::string> paths;
    for (int i = 0; i < m_pList->count(); ++i)
        paths.push_back(m_pList->item(i)->data(Qt::UserRole).toString().toStdString());
    return paths;
}

std::vector<std::string> CShotsDlg::MoviePictures() const {
    std::vector<std::string> pictures;
    // Decided once for the whole list: with IMG_0003, IMG_0002 and IMG_0001 shown and the outer
    // two selected, the movie gets IMG_0001, then IMG_0003; with none selected it gets all three.
    const bool some = !m_pList->selectedItems().isEmpty();
    // The list is newest first; a movie runs the other way.
    for (int i = m_pList->count() - 1; i >= 0; --i) {
        const QListWidgetItem* item = m_pList->item(i);
        if (!some || item->isSelected())
            pictures.push_back(item->data(Qt::UserRole).toString().toStdString());
    }
    return pictures;
}

std::string CShotsDlg::MovieStatus() const {
    return m_pMovieStatus->text().toStdString();
}

bool CShotsDlg::MakingMovie() const {
    return m_pMovieMaker->Making();
}

void CShotsDlg::OnMakeMovie() {
    if (m_pMovieMaker->Making()) {
        // Only asks the maker to stop; the button goes back to its first text when OnMovieFinished
        // is called.
        m_pMovieMaker->Stop();
        return;
    }
    const std::vector<std::string> pictures = MoviePictures();
    if (pictures.empty()) {
        m_pMovieStatus->setText(QStringLiteral("No pictures to make a movie of."));
        return;
    }
    const std::string suggested = m_strFolder + "/movie.mp4";
    const std::string output =
        m_chooseOutput ? m_chooseOutput(suggested)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Make movie"),
                                                      QString::fromStdString(suggested),
                                                      QStringLiteral("Movies (*.mp4 *.webm)"))
                             .toStdString();
    // The user declined, so the status line and the button stay as they were.
    if (output.empty()) return;
    // If the program cannot be started, OnMovieFinished has already shown the reason, and
    // returning here keeps that text from being overwritten by "Making...".
    if (!m_pMovieMaker->Start(pictures, output)) return;
    m_pMovieStatus->setText(QStringLiteral("Making %1 of %2 pictures...")
                                .arg(QFileInfo(QString::fromStdString(output)).fileName())
                                .arg(pictures.size()));
    m_pMovieButton->setText(QStringLiteral("Stop"));
}

// Also reached when the program fails to start. The flag is not needed, as the text already tells
// success from failure.
void CShotsDlg::OnMovieFinished(bool, const std::string& text) {
    m_pMovieStatus->setText(QString::fromStdString(text));
    m_pMovieButton->setText(QStringLiteral("Make movie..."));
}

void CShotsDlg::Choose(QListWidgetItem* item) {
    // An empty std::function would throw when called, so a window without a `chosen` callback
    // ignores the choice.
    if (item && m_chosen) m_chosen(item->data(Qt::UserRole).toString().toStdString());
}
