/*
 * Adds to the main window what its buttons don't offer: keyboard shortcuts, accessible names, the
 * Shots window and a full-size picture viewer. The constructor does all the wiring once;
 * afterwards everything runs from signals, the event filter and calls from outside. Shortcuts and
 * the menu entry end in the main window's own handlers or in ShowShots. The Shots window and the
 * viewer are created on first use and then kept, so code here must allow for either being null.
 */
#include "app/CMainWindowExtras.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QShortcut>

#include "app/CDialogTemplate.h"
#include "app/CMainDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/CPictureViewer.h"
#include "app/CShotsDlg.h"
#include "app/CSystemMenu.h"
#include "app/MainDlgIds.h"
#include "app/PictureFile.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "storage/GetNextImageName.h"

using namespace mainDlg;

namespace {

// The host folder the next shot goes to. Asked at every refresh of the
// Shots window, so it lists nothing: the next number is not needed.
std::string CurrentFolder(const CMainDlg& mainDlg) {
    return platform::ToHostPath(
        ImageFolder(mainDlg.MoreSettings().m_naming, platform::Clock().Today()));
}

}  // namespace

// The window must already have its controls and its system menu, since the steps below look both
// up. As its QObject child, this object is deleted with the window.
CMainWindowExtras::CMainWindowExtras(CMainDlg& mainDlg) : QObject(&mainDlg), m_mainDlg(mainDlg) {
    AddShortcuts();
    NameUnlabelledControls();
    AddShotsToSystemMenu();
    Control<QLabel>(m_mainDlg, kIdPicture)->installEventFilter(this);
}

CMainWindowExtras::~CMainWindowExtras() = default;

void CMainWindowExtras::AddShortcuts() {
    auto add = [this](const char* keys, auto action) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), &m_mainDlg);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(kReleaseKey, [this] { m_mainDlg.OnRelease(); });
    add(kPreviewKey, [this] { m_mainDlg.OnPreview(); });
    // As a click on the check box, so the box and the window agree.
    add(kHistogramKey, [this] { Control<QCheckBox>(m_mainDlg, kIdHistogram)->click(); });
    add(kAttributesKey, [this] { m_mainDlg.OnAttributes(); });
    add(kShotsKey, [this] { ShowShots(); });
    // Help is F1, bound with the system menu.
}

// Screen readers announce these names; a slider or a picture has no caption of its own to read
// out.
void CMainWindowExtras::NameUnlabelledControls() {
    const struct {
        int id;
        const char* name;
    } names[] = {
        {kIdZoom, "Zoom"},
        {kIdFocalLength, "Focal length"},
        {kIdStatus, "Status"},
        {kIdFreeSpace, "Free disk space"},
        {kIdSummary, "Exposure of the picture"},
        {kIdProgress, "Transfer progress"},
        {kIdPicture, "Picture"},
    };
    for (const auto& entry : names)
        Control<QWidget>(m_mainDlg, entry.id)->setAccessibleName(QString::fromLatin1(entry.name));
}

void CMainWindowExtras::AddShotsToSystemMenu() {
    QMenu& menu = m_mainDlg.SystemMenu().Menu();
    // Stays null when the menu has no Help entry; insertAction then appends Shots at the end.
    QAction* before = nullptr;
    for (QAction* action : menu.actions())
        if (action->data().toInt() == CSystemMenu::kIdHelp) before = action;
    // The text after the tab is only displayed as the key. The key itself is bound in
    // AddShortcuts; binding it here too would make it ambiguous.
    auto* shots =
        new QAction(QStringLiteral("S&hots...\t") + QString::fromLatin1(kShotsKey), &menu);
    shots->setData(kIdShots);
    connect(shots, &QAction::triggered, this, [this] { ShowShots(); });
    menu.insertAction(before, shots);
}

CShotsDlg& CMainWindowExtras::Shots() {
    if (!m_pShots)
        m_pShots = std::make_unique<CShotsDlg>(
            [this] { return CurrentFolder(m_mainDlg); },
            [this](const std::string& path) { m_mainDlg.ShowPictureFile(path); }, &m_mainDlg);
    return *m_pShots;
}

void CMainWindowExtras::ShowShots() {
    CShotsDlg& shots = Shots();
    shots.show();
    shots.raise();
    shots.activateWindow();
}

void CMainWindowExtras::OnPictureSaved() {
    // Tests the pointer instead of calling Shots(), which would create the window at the first
    // save. A hidden window is skipped.
    if (m_pShots && m_pShots->isVisible()) m_pShots->Refresh();
}

void CMainWindowExtras::ShowViewer() {
    // The saved picture at full resolution; a preview, never saved, as shown.
    const std::string file = m_mainDlg.ShownFile();
    QImage image = file.empty() ? QImage() : LoadFullResolution(file);
    std::string title =
        file.empty() ? "Preview" : platform::ToUserPath(platform::FromHostPath(file));
    // Also reached when the saved file can't be loaded: the picture on display is used, still
    // under the file's path as title.
    if (image.isNull() && m_mainDlg.Picture()) image = m_mainDlg.Picture()->toImage();
    if (image.isNull()) return;
    if (!m_pViewer) m_pViewer = std::make_unique<CPictureViewer>(&m_mainDlg);
    m_pViewer->ShowImage(image, title);
}

bool CMainWindowExtras::eventFilter(QObject* watched, QEvent* event) {
    // `watched` needs no test while the picture label is the only object filtered.
    if (event->type() == QEvent::MouseButtonDblClick) {
        ShowViewer();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
