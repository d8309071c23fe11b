// The More Settings dialog on its own: loading and taking its controls, the
// example name, the folder picker, OK and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "AppFixture.h"
#include "app/CDialogTemplate.h"
#include "app/CMoreSettingsDlg.h"
#include "platform/DriveTable.h"

namespace {

using M = CMoreSettingsDlg;

// The dialog object lives for a whole test, while exec() may run on it several times. Tests set
// its members while it is closed, work its controls through Run() and read the members back; what
// one OK took is loaded by the next run unless the test sets it again.
class MoreSettingsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        m_pDlg = std::make_unique<CMoreSettingsDlg>(m_messageBox, m_pathPicker, nullptr);
        m_pDlg->m_strSharpness = m_pDlg->m_strContrast = m_pDlg->m_strSaturation = "Normal";
        m_pDlg->m_strMiddleButtonAction = m_pDlg->m_strRightButtonAction = "None";
        m_pDlg->m_strMouseWheelAction = "None";
    }
    void TearDown() override {
        // Destroyed before the base tears down, the reverse of SetUp(), since the dialog was given
        // the message box and path picker that belong to the base.
        m_pDlg.reset();
        AppFixture::TearDown();
    }

    // Opens the dialog, runs `steps` in it, then ends it with OK or Cancel.
    int Run(const std::function<void(QWidget*)>& steps, int endWith) {
        // The handler has to be in place before exec(), which does not return until the dialog has
        // ended. An OK that the dialog refuses would leave it open, so a test of such a refusal
        // clicks OK within its steps and ends with Cancel.
        OnNextModal([steps, endWith](QWidget* dialog) {
            steps(dialog);
            QTest::mouseClick(Control<QPushButton>(*dialog, endWith), Qt::LeftButton);
        });
        return m_pDlg->exec();
    }
    std::string Example() const {
        return Control<QLineEdit>(*m_pDlg, M::kIdExampleName)->text().toStdString();
    }
    QComboBox* List(int id) const { return Control<QComboBox>(*m_pDlg, id); }
    QLineEdit* Folder() const { return Control<QLineEdit>(*m_pDlg, M::kIdBaseDirectory); }

    std::unique_ptr<CMoreSettingsDlg> m_pDlg;
};

TEST_F(MoreSettingsTest, OpensWithTheMembersAndTheNextName) {
    // With IMG_0041.jpg in 2001/07, where the next picture would go, the next name is
    // IMG_0042.jpg. The inner block closes the stream, so the file is written before the dialog
    // works out its example.
    std::filesystem::create_directories(HomePath("V1Azudar/2001/07"));
    { std::ofstream(HomePath("V1Azudar/2001/07/IMG_0041.jpg")) << "x"; }
    std::string example;
    Run([&](QWidget*) { example = Example(); }, M::kIdCancel);
    EXPECT_EQ(example, "~/V1Azudar/2001/07/IMG_0042.jpg");
    EXPECT_EQ(m_pDlg->windowTitle().toStdString(), "More Settings");
}

// "high" finds item 2 and becomes "High"; "N" finds item 1, "Normal". "Soft" begins no item, so
// nothing is selected (index -1) but the field still shows it. An empty text selects nothing
// either, rather than matching the first item.
TEST_F(MoreSettingsTest, ListsSelectTheFirstItemBeginningWithTheTextIgnoringCase) {
    struct Case {
        std::string strMember;
        int nSelected;
        std::string strField;
    } cases[] = {
        {"high", 2, "High"},
        {"N", 1, "Normal"},
        {"Soft", -1, "Soft"},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        m_pDlg->m_strSharpness = c.strMember;
        Run(
            [&](QWidget*) {
                EXPECT_EQ(List(M::kIdSharpness)->currentIndex(), c.nSelected) << c.strMember;
                EXPECT_EQ(List(M::kIdSharpness)->currentText().toStdString(), c.strField);
            },
            M::kIdOk);
        EXPECT_EQ(m_pDlg->m_strSharpness, c.strField);  // OK takes the field's text
    }
}

TEST_F(MoreSettingsTest, MouseActionListsAreSortedAndTakeAnyText) {
    // Loading swaps this for the list's own spelling, so OK stores "Release" although nobody
    // touched that list.
    m_pDlg->m_strMiddleButtonAction = "release";
    Run(
        [&](QWidget*) {
            QComboBox* middle = List(M::kIdMiddleButton);
            ASSERT_EQ(middle->count(), 3);
            EXPECT_EQ(middle->itemText(0).toStdString(), "None");
            EXPECT_EQ(middle->itemText(2).toStdString(), "Release");
            EXPECT_EQ(middle->currentText().toStdString(), "Release");
            QComboBox* wheel = List(M::kIdMouseWheel);
            // Selecting the present text first makes the typed letters replace it instead of being
            // added to it.
            wheel->lineEdit()->selectAll();
            QTest::keyClicks(wheel->lineEdit(), "Spin");
        },
        M::kIdOk);
    EXPECT_EQ(m_pDlg->m_strMiddleButtonAction, "Release");
    EXPECT_EQ(m_pDlg->m_strMouseWheelAction, "Spin");
}

TEST_F(MoreSettingsTest, ExampleFollowsEveryKeystrokeAndClick) {
    std::vector<std::string> examples;
    Run(
        [&](QWidget*) {
            // The three examples build on one another: year and month folders are on at the start,
            // the first click adds the day, 15, below 07, and the second removes 2001. This test
            // maps no folder to D:, and the example keeps the drive form.
            Folder()->clear();
            QTest::keyClicks(Folder(), "D:\\P");
            examples.push_back(Example());
            QTest::mouseClick(Control<QCheckBox>(*m_pDlg, M::kIdDaySubDir), Qt::LeftButton);
            examples.push_back(Example());
            QTest::mouseClick(Control<QCheckBox>(*m_pDlg, M::kIdYearSubDir), Qt::LeftButton);
            examples.push_back(Example());
        },
        M::kIdCancel);
    EXPECT_EQ(examples, (std::vector<std::string>{"D:\\P\\2001\\07\\IMG_0001.jpg",
                                                  "D:\\P\\2001\\07\\15\\IMG_0001.jpg",
                                                  "D:\\P\\07\\15\\IMG_0001.jpg"}));
}

TEST_F(MoreSettingsTest, CancelKeepsWhatWasTakenBeforeIt) {
    Run(
        [&](QWidget*) {
            // Taken with the folder change: sharpness chosen before it.
            List(M::kIdSharpness)->setCurrentIndex(2);
            // The change handler takes the sharpness list along with the folder, so the choice
            // made above is already in its member when Cancel comes.
            Folder()->setText("C:\\Typed");
            // Dropped: a contrast choice after the last folder change.
            List(M::kIdContrast)->setCurrentIndex(0);
            // This click stores its own tick at once but does not take the contrast list, which is
            // why that member still reads "Normal" below.
            QTest::mouseClick(Control<QCheckBox>(*m_pDlg, M::kIdDaySubDir), Qt::LeftButton);
        },
        M::kIdCancel);
    EXPECT_EQ(m_pDlg->m_strSharpness, "High");
    EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, "C:\\Typed");  // the main window restores it
    EXPECT_EQ(m_pDlg->m_strContrast, "Normal");
    EXPECT_EQ(m_pDlg->m_naming.m_bDaySubDir, 1);
}

TEST_F(MoreSettingsTest, LoadingStartsNoHandler) {
    // The folder loads before the mouse lists: a handler run by loading it
    // would take those lists while they are still empty.
    m_pDlg->m_naming.m_strBaseDirectory = "C:\\Loaded";
    m_pDlg->m_strRightButtonAction = "Preview";
    // With no steps, loading is all that happens before Cancel. Cancel puts neither member back,
    // so a handler started by loading would leave its mark in the values checked here.
    Run([](QWidget*) {}, M::kIdCancel);
    EXPECT_EQ(m_pDlg->m_strRightButtonAction, "Preview");
    EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, "C:\\Loaded");
}

TEST_F(MoreSettingsTest, PickedFolderBecomesTheBaseFolder) {
    std::filesystem::create_directories(HomePath("Pictures/Camera"));
    m_pathPicker.m_answer = HomePath("Pictures/Camera");
    Run(
        [&](QWidget*) {
            // The picked host path takes two more forms: the field and the example show it from ~
            // at once, without OK, and OK stores it as a C: path, because C: stands for the home
            // folder.
            QTest::mouseClick(Control<QPushButton>(*m_pDlg, M::kIdBrowse), Qt::LeftButton);
            EXPECT_EQ(Folder()->text().toStdString(), "~/Pictures/Camera");
            EXPECT_EQ(Example(), "~/Pictures/Camera/2001/07/IMG_0001.jpg");
        },
        M::kIdOk);
    EXPECT_EQ(m_pathPicker.m_strLastTitle, "Select folder in which to save images");
    EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, "C:\\Pictures\\Camera");
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(MoreSettingsTest, FolderFieldShowsAndTakesHostPaths) {
    const std::string card = m_env.Root() + "/card";
    std::filesystem::create_directories(card);
    // Starting from the environment's table keeps its C: and Z: drives. D: is then mapped to a
    // folder outside the home folder, before the dialog opens and reads its paths through the
    // table.
    platform::CDriveTable drives = platform::CDriveTable::FromEnvironment();
    drives.Map('D', card);
    platform::SetDrives(drives);
    struct Case {
        std::string strStored;  // the member when the dialog opens
        std::string strShown;
        std::string strTyped;  // "" : left as it is
        std::string strTaken;
        std::string strExample;
    } cases[] = {
        {"C:\\V1Azudar", "~/V1Azudar", "", "C:\\V1Azudar", "~/V1Azudar/2001/07/IMG_0001.jpg"},
        {"D:\\Shots\\", card + "/Shots/", "", "D:\\Shots\\", card + "/Shots/2001/07/IMG_0001.jpg"},
        {"C:\\V1Azudar", "~/V1Azudar", "~/Pictures/tether", "C:\\Pictures\\tether",
         "~/Pictures/tether/2001/07/IMG_0001.jpg"},
        {"C:\\V1Azudar", "~/V1Azudar", HomePath("Pictures/tether"), "C:\\Pictures\\tether",
         "~/Pictures/tether/2001/07/IMG_0001.jpg"},
        {"C:\\V1Azudar", "~/V1Azudar", card + "/in", "D:\\in", card + "/in/2001/07/IMG_0001.jpg"},
        {"C:\\V1Azudar", "~/V1Azudar", "/srv/tether", "Z:\\srv\\tether",
         "/srv/tether/2001/07/IMG_0001.jpg"},
        {"C:\\V1Azudar", "~/V1Azudar", "D:\\Typed", "D:\\Typed",
         card + "/Typed/2001/07/IMG_0001.jpg"},
    };
    for (const Case& c : cases) {
        m_pDlg->m_naming.m_strBaseDirectory = c.strStored;
        std::string shown, example;
        Run(
            [&](QWidget*) {
                shown = Folder()->text().toStdString();
                if (!c.strTyped.empty()) {
                    Folder()->clear();
                    QTest::keyClicks(Folder(), QString::fromStdString(c.strTyped));
                }
                example = Example();
            },
            M::kIdOk);
        EXPECT_EQ(shown, c.strShown) << c.strStored;
        EXPECT_EQ(example, c.strExample) << c.strTyped;
        EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, c.strTaken) << c.strTyped;
    }
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

TEST_F(MoreSettingsTest, OkRefusesAFolderThatCannotTakePictures) {
    { std::ofstream(HomePath("blocker")) << "x"; }
    bool stillOpen = false;
    // The blocker is a file, so no folder can be made below it. OK is clicked within the steps,
    // while the dialog can still be looked at, and Cancel then lets exec() return.
    const int result = Run(
        [&](QWidget* dialog) {
            Folder()->setText("~/blocker/shots");
            QTest::mouseClick(Control<QPushButton>(*dialog, M::kIdOk), Qt::LeftButton);
            stillOpen = dialog->isVisible();
        },
        M::kIdCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, QDialog::Rejected);
    // Just one box: setting the field to the bad folder raised none, only OK did.
    ASSERT_EQ(m_messageBox.boxes.size(), 1u);
    EXPECT_EQ(m_messageBox.boxes[0].strText,
              "Images cannot be saved in this folder:\n~/blocker/shots\nIt cannot be made: "
              "~/blocker is a file, not a folder.");
    EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Error");
    EXPECT_EQ(m_messageBox.boxes[0].icon, platform::MbIcon::Stop);
}

TEST_F(MoreSettingsTest, CancelledPickerChangesNothing) {
    Run(
        [&](QWidget*) {
            QTest::mouseClick(Control<QPushButton>(*m_pDlg, M::kIdBrowse), Qt::LeftButton);
        },
        M::kIdOk);
    // The call count shows that the picker did open, so the folder is unchanged because nothing
    // was picked and not because the click missed.
    EXPECT_EQ(m_pathPicker.m_nCalls, 1);
    EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, "C:\\V1Azudar");
}

TEST_F(MoreSettingsTest, FolderOnNoUsableDriveIsRefused) {
    struct Case {
        std::string strPicked;
        std::string strMessage;
    };
    // D: maps onto a folder that is gone; without Z: nothing reaches /srv.
    platform::CDriveTable drives = platform::CDriveTable::FromEnvironment();
    // A path below /gone belongs to D:, so the message names that drive. With Z: unmapped,
    // /srv/share belongs to no drive, and the message ends after "Invalid drive ".
    drives.Map('D', m_env.Root() + "/gone");
    drives.Unmap('Z');
    platform::SetDrives(drives);
    for (const Case& c : {Case{m_env.Root() + "/gone/sub", "Invalid drive D:"},
                          Case{"/srv/share", "Invalid drive "}}) {
        m_messageBox.boxes.clear();
        m_pathPicker.m_answer = c.strPicked;
        Run(
            [&](QWidget*) {
                QTest::mouseClick(Control<QPushButton>(*m_pDlg, M::kIdBrowse), Qt::LeftButton);
            },
            M::kIdOk);
        ASSERT_EQ(m_messageBox.boxes.size(), 1u) << c.strPicked;
        EXPECT_EQ(m_messageBox.boxes[0].strText, c.strMessage);
        EXPECT_EQ(m_messageBox.boxes[0].strCaption, "Error");
        EXPECT_EQ(m_messageBox.boxes[0].icon, platform::MbIcon::Stop);
        // The refused folder was not taken, so the OK that ends the run keeps the old one and adds
        // no second box.
        EXPECT_EQ(m_pDlg->m_naming.m_strBaseDirectory, "C:\\V1Azudar");
    }
}

}  // namespace
