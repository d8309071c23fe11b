/*
 * Builds a window of thumbnails for one folder and fills it again only when the folder's pictures
 * differ from those listed. Showing the window or a change on disk runs Refresh, which asks
 * m_folder for the path, moves the watch if needed and compares a text listing with the previous
 * one before touching the list. Each item carries its absolute path under Qt::UserRole, and Choose
 * hands that path to m_chosen.
 */
#include "app/CShotsDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PictureFile.h"

namespace {

// A picture of a shot: IMG_nnnn.jpg, or the raw file (its .thm is its
// thumbnail, not a picture of its own).
bool IsPicture(const QFileInfo& file) {
    const QString suffix = file.suffix().toLower();
    return file.isFile() &&
           file.fileName().startsWith(QLatin1String("IMG_"), Qt::CaseInsensitive) &&
           (suffix == QLatin1String("jpg") || suffix == QLatin1String("crw"));
}

// Gives a pixmap of the full thumbnail size in every case: without a JPEG to read, or when
// decoding fails, it stays plain grey, so the list still shows the file.
QPixmap Thumbnail(const std::string& hostPath) {
    QPixmap frame(CShotsDlg::kThumbnailWidth, CShotsDlg::kThumbnailHeight);
    frame.fill(Qt::lightGray);
    const std::string jpeg = ThumbnailFileOf(hostPath);
    if (jpeg.empty()) return frame;
    QImageReader reader(QString::fromStdString(jpeg), "JPEG");
    // Keeps the proportions: 1536 x 1024 becomes 160 x 106, which is then drawn 7 pixels down to
    // sit in the middle of the 120 high frame.
    const QSize size = reader.size().scaled(CShotsDlg::kThumbnailWidth, CShotsDlg::kThumbnailHeight,
                                            Qt::KeepAspectRatio);
    if (size.isValid()) reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.isNull()) return frame;
    QPainter painter(&frame);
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
    m_pList->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    // Room for about four columns and two rows with their names: 4 * (160 + 24) + 24 = 760 wide, 2
    // * (120 + 48) + 24 = 360 high.
    resize(4 * (kThumbnailWidth + 24) + 24, 2 * (kThumbnailHeight + 48) + 24);

    // A click or the keyboard's Enter chooses; moving the selection with
    // the arrow keys shows each picture in turn.
    connect(m_pList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Choose(item); });
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(item); });
    connect(m_pList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item, QListWidgetItem*) {
                // The item is null when the list has no current one. Without the focus test, a
                // change of current item made while the user works elsewhere would also replace
                // the picture shown.
                if (item && m_pList->hasFocus()) Choose(item);
            });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Refresh(); });
}

void CShotsDlg::showEvent(QShowEvent* event) {
    // The folder may have changed while the window was hidden without any event from the watched
    // one, so it is asked for again before the list appears.
    Refresh();
    QWidget::showEvent(event);
}

void CShotsDlg::Refresh() {
    const std::string folder = m_folder ? m_folder() : std::string();
    if (folder != m_strFolder) {
        if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
        m_strFolder = folder;
        if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
            m_watcher.addPath(QString::fromStdString(folder));
        // The listing holds names, not paths, so equal files in another folder would otherwise
        // pass for unchanged and the items would keep their old paths.
        m_strListing.clear();
    }
    setWindowTitle(QStringLiteral("Shots - ") + QString::fromStdString(folder));

    QFileInfoList files;
    for (const QFileInfo& file : QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files))
        if (IsPicture(file)) files.push_back(file);
    // Newest first; pictures of the same second by number, highest first.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified()) return a.lastModified() > b.lastModified();
        return a.fileName() > b.fileName();
    });
    std::string listing;
    for (const QFileInfo& file : files)
        listing += file.fileName().toStdString() + "|" +
                   std::to_string(file.lastModified().toMSecsSinceEpoch()) + "|" +
                   std::to_string(file.size()) + "\n";
    // The count matters when a change of folder has emptied m_strListing: a new folder without
    // pictures also gives an empty listing, yet the old items must go.
    if (listing == m_strListing && m_pList->count() == files.size()) return;
    m_strListing = listing;

    // Remembered by path, as clear() deletes the items; if that picture is gone, nothing is
    // selected afterwards.
    const QString current =
        m_pList->currentItem() ? m_pList->currentItem()->data(Qt::UserRole).toString() : QString();
    // Listing again chooses nothing: the main window keeps what it shows.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    QHash<QString, CThumbnail> kept;
    for (const QFileInfo& file : files) {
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
    const QString path = file.absoluteFilePath();
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    const auto found = m_thumbnails.constFind(path);
    if (found != m_thumbnails.constEnd() && found->nModified == modified &&
        found->nSize == file.size())
        return kept.insert(path, *found)->icon;
    ++m_nThumbnailsRead;
    // Time and size come from the listing, made before the read: a file still being written then
    // differs at a later Refresh and is read again.
    const CThumbnail thumbnail{modified, file.size(), QIcon(Thumbnail(path.toStdString()))};
    return kept.insert(path, thumbnail)->icon;
}

std::vector<std::string> CShotsDlg::Shown() const {
    std::vector<std::string> paths;
    for (int i = 0; i < m_pList->count(); ++i)
        paths.push_back(m_pList->item(i)->data(Qt::UserRole).toString().toStdString());
    return paths;
}

void CShotsDlg::Choose(QListWidgetItem* item) {
    if (item && m_chosen) m_chosen(item->data(Qt::UserRole).toString().toStdString());
}
