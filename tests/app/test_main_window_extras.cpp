// The main window on a desktop: its keyboard shortcuts, the Shots window,
// the picture viewer, the names of its controls and the system menu's Shots
// entry, against the simulated camera.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "AppFixture.h"
#include "app/CDialogTemplate.h"
#include "app/CHistogramDlg.h"
#include "app/CImageAttributesDlg.h"
#include "app/CMainWindowExtras.h"
#include "app/CMoreSettingsDlg.h"
#include "app/CPictureViewer.h"
#include "app/CShotsDlg.h"
#include "app/CSystemMenu.h"
#include "app/MainDlgIds.h"
#include "simcam/SimConfig.h"

namespace {

using namespace mainDlg;
namespace fs = std::filesystem;

// Adds typed shortcuts, shot paths and a reader for the Image Attributes window to the connected
// fixture. The tests take shots through the keyboard and then compare the files in the shots
// folder with what the main window shows.
class MainWindowExtrasTest : public ConnectedAppFixture {
protected:
    void SetUp() override {
        ConnectedAppFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use a main window that may not be there.
        if (HasFatalFailure()) return;
        m_pMainDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMainDlg.get()));
    }
    // Typed into the main window, which becomes the active one first.
    void Keys(const char* sequence) {
        // The Shots window or the viewer may have become active since the last key, and Qt matches
        // a window's shortcuts only while that window is active. Activation arrives through the
        // event loop, hence the wait.
        m_pMainDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMainDlg.get()));
        QTest::keySequence(m_pMainDlg.get(), QKeySequence(QString::fromLatin1(sequence)));
    }
    // Returns only once the release has finished, so callers can look at the saved file and the
    // shown picture right away.
    void Release() {
        Keys(CMainWindowExtras::kReleaseKey);
        WaitUntilIdle();
    }
    std::string Shot(int number) const {
        char name[20];
        // Shot(1) ends in "/IMG_0001.jpg". The 20 bytes hold 5 characters, up to 10 digits, 4 more
        // characters and the ending zero.
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", number);
        return HomePath(kShotFolder) + name;
    }
    CMainWindowExtras& Extras() const { return m_pMainDlg->Extras(); }
    // The text of the Image Attributes window that `open` brings up.
    static std::string AttributesShown(const std::function<void()>& open) {
        std::string attributes;
        // The action has to be in place before open() runs, because a modal window keeps open()
        // from returning until something closes it. The text is therefore filled in by the time
        // open() comes back.
        OnNextModal([&](QWidget* dialog) {
            attributes = Control<QPlainTextEdit>(*dialog, CImageAttributesDlg::kIdText)
                             ->toPlainText()
                             .toStdString();
            dialog->close();
        });
        open();
        return attributes;
    }
};

// The steps build on each other in one session: the release saves shot 1, and the preview then
// replaces the picture without making shot 2.
TEST_F(MainWindowExtrasTest, ShortcutsReleasePreviewAndOpenTheWindows) {
    Release();
    EXPECT_TRUE(fs::exists(Shot(1)));
    EXPECT_EQ(m_pMainDlg->ShownFile(), Shot(1));

    Keys(CMainWindowExtras::kPreviewKey);
    WaitUntilIdle();
    EXPECT_FALSE(fs::exists(Shot(2)));  // a preview is never saved
    // A preview has no file behind it, so the name is empty although a picture is on display.
    EXPECT_EQ(m_pMainDlg->ShownFile(), "");
    EXPECT_NE(m_pMainDlg->Picture(), nullptr);

    auto* histogram = Control<QCheckBox>(*m_pMainDlg, kIdHistogram);
    // The starting state is read rather than assumed; the key has to flip it, and the histogram
    // window has to follow whichever way it went.
    const bool before = histogram->isChecked();
    Keys(CMainWindowExtras::kHistogramKey);
    EXPECT_NE(histogram->isChecked(), before);
    EXPECT_EQ(m_pMainDlg->HistogramDlg().isVisible(), histogram->isChecked());

    const std::string attributes =
        AttributesShown([this] { Keys(CMainWindowExtras::kAttributesKey); });
    EXPECT_NE(attributes.find("Camera Model"), std::string::npos) << attributes;

    Keys(CMainWindowExtras::kShotsKey);
    EXPECT_TRUE(Extras().Shots().isVisible());
}

// ThumbnailsRead() is a running total, so it tells which pictures were read again: 2 for the first
// two shots, 3 after the third, 4 after the foreign file and 5 after shot 1 is overwritten. A list
// that reread everything would give larger numbers.
TEST_F(MainWindowExtrasTest, ShotsListsTheFolderNewestFirstAndFollowsNewShots) {
    Release();
    Release();
    Extras().ShowShots();
    CShotsDlg& shots = Extras().Shots();
    EXPECT_EQ(shots.windowTitle().toStdString(), "Shots - " + HomePath(kShotFolder));
    // Same second on the file system: the higher number is the newer.
    EXPECT_EQ(shots.Shown(), (std::vector<std::string>{Shot(2), Shot(1)}));
    ASSERT_EQ(shots.List().count(), 2);
    EXPECT_FALSE(shots.List().item(0)->icon().isNull());
    EXPECT_EQ(shots.ThumbnailsRead(), 2);

    // The Shots window is open and no Refresh() is called here, so the new shot has to reach the
    // list by itself.
    Release();
    EXPECT_EQ(shots.Shown(), (std::vector<std::string>{Shot(3), Shot(2), Shot(1)}));
    EXPECT_EQ(shots.ThumbnailsRead(), 3) << "only the new shot's thumbnail is read";

    // A file another program puts there (a command-line shot) shows up too.
    fs::copy_file(Shot(1), HomePath(kShotFolder) + "/IMG_0009.jpg");
    // An explicit time, 5 seconds past shot 3, puts this file first however fast the test runs.
    fs::last_write_time(HomePath(kShotFolder) + "/IMG_0009.jpg",
                        fs::last_write_time(Shot(3)) + std::chrono::seconds(5));
    // The application did not make this file, so the event loop has to run until the window
    // notices it.
    EXPECT_TRUE(PumpUntil([&] { return shots.List().count() == 4; }));
    EXPECT_EQ(shots.Shown().front(), HomePath(kShotFolder) + "/IMG_0009.jpg");
    EXPECT_EQ(shots.ThumbnailsRead(), 4);

    // A listed picture that changed has its thumbnail read again.
    fs::copy_file(Shot(3), Shot(1), fs::copy_options::overwrite_existing);
    // Same path, new content and time: 10 seconds past shot 3 is also later than the 5 seconds of
    // IMG_0009.jpg, so shot 1 moves from last to first.
    fs::last_write_time(Shot(1), fs::last_write_time(Shot(3)) + std::chrono::seconds(10));
    shots.Refresh();
    EXPECT_EQ(shots.Shown().front(), Shot(1));
    EXPECT_EQ(shots.ThumbnailsRead(), 5);
    EXPECT_FALSE(shots.List().item(0)->icon().isNull());
}

// The two shots differ in white balance, so the attributes tell which shot they belong to:
// Daylight for shot 1, Tungsten for shot 2 and for the later shot 3.
TEST_F(MainWindowExtrasTest, ChoosingAShotShowsItWithItsHistogramAndAttributes) {
    Control<QComboBox>(*m_pMainDlg, kIdWhiteBalance)->setCurrentIndex(1);  // Daylight
    Release();
    Control<QComboBox>(*m_pMainDlg, kIdWhiteBalance)->setCurrentIndex(3);  // Tungsten
    Release();
    Extras().ShowShots();
    CShotsDlg& shots = Extras().Shots();
    ASSERT_EQ(shots.Shown().back(), Shot(1));
    // Copied by value, because the picture behind the pointer may be another one once a shot is
    // chosen.
    const QPixmap before = *m_pMainDlg->Picture();
    // Starts from an empty histogram, so that a maximum above 0 has to come from the chosen shot.
    m_pMainDlg->HistogramDlg().SetHistogram(CHistogram{});

    // The newest shot is at the top, so row 1 holds the older one, shot 1.
    QListWidgetItem* first = shots.List().item(1);
    // visualItemRect() gives viewport coordinates, and an item view takes its mouse events there,
    // so the click goes to the viewport and not to the list itself.
    QTest::mouseClick(shots.List().viewport(), Qt::LeftButton, {},
                      shots.List().visualItemRect(first).center());
    EXPECT_EQ(m_pMainDlg->ShownFile(), Shot(1));
    EXPECT_NE(m_pMainDlg->Picture()->toImage(), before.toImage());
    EXPECT_GT(m_pMainDlg->HistogramDlg().Histogram().Max(), 0);

    std::string attributes = AttributesShown([this] { m_pMainDlg->OnAttributes(); });
    EXPECT_NE(attributes.find("Daylight"), std::string::npos) << attributes;

    // The next shot shows itself again, with its own attributes.
    Release();
    EXPECT_EQ(m_pMainDlg->ShownFile(), Shot(3));
    attributes = AttributesShown([this] { m_pMainDlg->OnAttributes(); });
    EXPECT_NE(attributes.find("Tungsten"), std::string::npos) << attributes;
}

TEST_F(MainWindowExtrasTest, DoubleClickOpensTheViewerAtFullResolution) {
    Release();
    QLabel* area = Control<QLabel>(*m_pMainDlg, kIdPicture);
    QTest::mouseDClick(area, Qt::LeftButton);
    CPictureViewer* viewer = Extras().Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    // The saved file is loaded apart from the viewer, as the measure for size and proportions.
    const QImage full(QString::fromStdString(Shot(1)));
    ASSERT_FALSE(full.isNull());
    EXPECT_GT(full.width(), 640);  // the camera's own size, not the 640 x 480 display

    // Fit: the whole picture inside the window, proportions kept.
    EXPECT_TRUE(viewer->IsFit());
    const QSize fitted = viewer->ShownSize();
    EXPECT_LE(fitted.width(), viewer->width());
    EXPECT_LE(fitted.height(), viewer->height());
    // Sizes are whole pixels, so the ratios differ slightly: a 4:3 picture is 1.333, while 600 x
    // 449 gives 1.336. The casts matter, as integer division would turn both into 1.
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), double(full.width()) / full.height(),
                0.02);
    // No key is pressed here: while the viewer is in fit mode a resize alone has to scale the
    // picture.
    viewer->resize(500, 400);
    EXPECT_LT(viewer->ShownSize().width(), fitted.width());

    QTest::keyClick(viewer, Qt::Key_1);
    EXPECT_FALSE(viewer->IsFit());
    // At this zoom the size shown is the picture's own, even though the window is now only 500 x
    // 400.
    EXPECT_EQ(viewer->ShownSize(), full.size());
    QTest::keyClick(viewer, Qt::Key_F);
    EXPECT_TRUE(viewer->IsFit());

    viewer->ToggleFullScreen();
    EXPECT_TRUE(viewer->isFullScreen());
    QTest::keyClick(viewer, Qt::Key_Escape);
    // Escape leaves full screen first and does not close the viewer with the same press.
    EXPECT_FALSE(viewer->isFullScreen());
    EXPECT_TRUE(viewer->isVisible());
}

TEST_F(MainWindowExtrasTest, APreviewIsViewedAsShown) {
    m_pMainDlg->OnPreview();
    WaitUntilIdle();
    m_pMainDlg->Extras().ShowViewer();
    ASSERT_NE(Extras().Viewer(), nullptr);
    EXPECT_EQ(Extras().Viewer()->windowTitle().toStdString(), "Preview (640 x 480)");
}

TEST_F(MainWindowExtrasTest, EveryControlHasANameAndLabelsHaveBuddies) {
    m_pMainDlg->MoreSettings().CreateControls();  // made when first opened
    for (QWidget* dialog : std::vector<QWidget*>{m_pMainDlg.get(), &m_pMainDlg->MoreSettings()}) {
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            // Only the dialogs' own controls carry a "ctl" name; the helper widgets that Qt puts
            // inside a combo box, for example, are passed over.
            if (!widget->objectName().startsWith(QLatin1String("ctl"))) continue;
            // Labels need no accessible name here, with ctl1019 as the one exception.
            if (qobject_cast<QLabel*>(widget) && widget->objectName() != "ctl1019") continue;
            EXPECT_FALSE(widget->accessibleName().isEmpty())
                << dialog->windowTitle().toStdString() << " " << widget->objectName().toStdString();
        }
    }
    // The label's text carries a colon, the accessible name of its control does not: "Tv:" belongs
    // to the control named "Tv".
    const struct {
        QWidget* dialog;
        const char* label;
        int id;
        const char* name;
    } buddies[] = {
        {m_pMainDlg.get(), "Size/Quality:", kIdSizeQuality, "Size/Quality"},
        {m_pMainDlg.get(), "Flash Comp:", kIdFlashComp, "Flash Comp"},
        {m_pMainDlg.get(), "Tv:", kIdTv, "Tv"},
        {&m_pMainDlg->MoreSettings(), "Directory in which to save images:",
         CMoreSettingsDlg::kIdBaseDirectory, "Directory in which to save images"},
        {&m_pMainDlg->MoreSettings(), "Example image name:", CMoreSettingsDlg::kIdExampleName,
         "Example image name"},
        {&m_pMainDlg->MoreSettings(), "Mouse wheel:", CMoreSettingsDlg::kIdMouseWheel,
         "Mouse wheel"},
    };
    for (const auto& b : buddies) {
        QLabel* label = nullptr;
        // The label is found by its exact text, so a changed wording fails the assertion below. If
        // two labels matched, the last would count.
        for (QLabel* candidate : b.dialog->findChildren<QLabel*>())
            if (candidate->text() == QString::fromLatin1(b.label)) label = candidate;
        ASSERT_NE(label, nullptr) << b.label;
        EXPECT_EQ(label->buddy(), Control<QWidget>(*b.dialog, b.id)) << b.label;
        EXPECT_EQ(Control<QWidget>(*b.dialog, b.id)->accessibleName().toStdString(), b.name);
    }
    EXPECT_EQ(Control<QWidget>(*m_pMainDlg, kIdStatus)->accessibleName().toStdString(), "Status");
    EXPECT_EQ(Control<QWidget>(*m_pMainDlg, kIdRelease)->accessibleName().toStdString(), "Release");
}

TEST_F(MainWindowExtrasTest, SystemMenuOpensTheShotsWindow) {
    QMenu& menu = m_pMainDlg->SystemMenu().Menu();
    QAction* shots = nullptr;
    QAction* next = nullptr;
    const QList<QAction*> actions = menu.actions();
    // The entry is found by the command id in its data, not by its text. `next` stays null when
    // the entry is the last one, which the assertion below catches.
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->data().toInt() == CMainWindowExtras::kIdShots) {
            shots = actions[i];
            if (i + 1 < actions.size()) next = actions[i + 1];
        }
    ASSERT_NE(shots, nullptr);
    // The ampersand marks the mnemonic letter, and Qt menus show what follows the tab as the
    // shortcut.
    EXPECT_EQ(shots->text().toStdString(), "S&hots...\tCtrl+B");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->data().toInt(), CSystemMenu::kIdHelp);
    shots->trigger();
    EXPECT_TRUE(Extras().Shots().isVisible());
}

}  // namespace
