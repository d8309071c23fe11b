// The compensation fields take typed values: Enter or leaving the field
// confirms them; a value that names an item selects it and is what the shot
// sends (read back from the picture's Exif data), anything else is refused
// on the status line and the field shows again the value the shot uses.
// Enter in a field never releases the shutter.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "app/CDialogTemplate.h"
#include "app/MainDlgIds.h"
#include "settings/CSettingsStore.h"

namespace {

using namespace mainDlg;

// The value of one line of the attribute text ("Label: value"), or "(none)".
std::string AttributeLine(const std::string& attributes, const std::string& label) {
    const std::string start = "\r\n" + label + ": ";
    const size_t at = attributes.find(start);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + start.size();
    return attributes.substr(from, attributes.find('\r', from) - from);
}

class MainDlgCompensationTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartMainDlg();
        ASSERT_TRUE(m_pMainDlg->IsConnected());
        // Typing and leaving a field need the keyboard focus in the window.
        m_pMainDlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMainDlg.get()));
        // The Flash Comp field takes input only while Flash is ticked.
        QTest::mouseClick(Control<QCheckBox>(*m_pMainDlg, kIdFlash), Qt::LeftButton);
        ASSERT_TRUE(Field(kIdFlashComp)->isEnabled());
    }

    QComboBox* Field(int id) const { return Control<QComboBox>(*m_pMainDlg, id); }
    std::string Status() const {
        return Control<QLineEdit>(*m_pMainDlg, kIdStatus)->text().toStdString();
    }
    std::string Shown(int id) const { return Field(id)->currentText().toStdString(); }

    // Types over what the field shows, as a user does after selecting it all.
    void Type(int id, const char* text) {
        QComboBox* field = Field(id);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->lineEdit()->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }

    // Takes a picture and gives its attribute text.
    std::string Shoot() {
        QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::LeftButton);
        EXPECT_TRUE(m_pMainDlg->IsBusy());
        WaitUntilIdle();
        return m_pMainDlg->LastAttributes();
    }
};

struct TypedCase {
    const char* pszName;
    int id;
    const char* pszTyped;
    const char* pszShown;  // the item the field shows after Enter
    bool bRefused;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.pszName;
}

class MainDlgTypedCompensationTest : public MainDlgCompensationTest,
                                     public ::testing::WithParamInterface<TypedCase> {};

TEST_P(MainDlgTypedCompensationTest, EnterConfirmsTheFieldAndTheShotSendsIt) {
    const TypedCase& c = GetParam();
    const std::string connected = Status();
    Type(c.id, c.pszTyped);
    QTest::keyClick(Field(c.id), Qt::Key_Return);
    EXPECT_FALSE(m_pMainDlg->IsBusy()) << "Enter in the field released the shutter";
    EXPECT_TRUE(ShotFiles().empty());
    EXPECT_EQ(Shown(c.id), c.pszShown);
    EXPECT_EQ(Field(c.id)->currentIndex(), Field(c.id)->findText(QString::fromLatin1(c.pszShown)));
    const char* name = c.id == kIdExposureComp ? "Exposure compensation" : "Flash compensation";
    if (c.bRefused)
        EXPECT_EQ(Status(), std::string(name) + " \"" + c.pszTyped +
                                "\" is not in the list; the shot uses " + c.pszShown);
    else
        EXPECT_EQ(Status(), connected);

    const char* label =
        c.id == kIdExposureComp ? "Exposure compensation" : "Flash exposure compensation";
    EXPECT_EQ(AttributeLine(Shoot(), label), c.pszShown);
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

INSTANTIATE_TEST_SUITE_P(
    Values, MainDlgTypedCompensationTest,
    ::testing::Values(TypedCase{"ExposureDecimal", kIdExposureComp, "0.3", "+1/3", false},
                      TypedCase{"ExposureFraction", kIdExposureComp, "1/3", "+1/3", false},
                      TypedCase{"ExposureItemText", kIdExposureComp, "-2/3", "-2/3", false},
                      TypedCase{"ExposureWhole", kIdExposureComp, "+1", "+1", false},
                      TypedCase{"ExposureMixed", kIdExposureComp, "-1.7", "-1 2/3", false},
                      TypedCase{"ExposureSpaces", kIdExposureComp, " 2 ", "+2", false},
                      TypedCase{"ExposureHalfStop", kIdExposureComp, "+1.5", "0", true},
                      TypedCase{"ExposureBeyondTheList", kIdExposureComp, "+3", "0", true},
                      TypedCase{"ExposureWords", kIdExposureComp, "more", "0", true},
                      TypedCase{"FlashDecimal", kIdFlashComp, "-0.7", "-2/3", false},
                      TypedCase{"FlashHalfStop", kIdFlashComp, "+1.5", "0", true}),
    [](const ::testing::TestParamInfo<TypedCase>& param) { return param.param.pszName; });

// Tab away, or a click on Release: the field is confirmed as it is left, and
// a refused value leaves the item chosen before.
TEST_F(MainDlgCompensationTest, LeavingTheFieldConfirmsIt) {
    Type(kIdExposureComp, "2/3");
    QTest::keyClick(Field(kIdExposureComp), Qt::Key_Tab);
    EXPECT_FALSE(Field(kIdExposureComp)->hasFocus());
    EXPECT_EQ(Shown(kIdExposureComp), "+2/3");

    Type(kIdExposureComp, "+1.5");
    QTest::keyClick(Field(kIdExposureComp), Qt::Key_Tab);
    EXPECT_EQ(Shown(kIdExposureComp), "+2/3");
    EXPECT_EQ(Status(), "Exposure compensation \"+1.5\" is not in the list; the shot uses +2/3");

    Type(kIdExposureComp, "-1/3");
    EXPECT_EQ(AttributeLine(Shoot(), "Exposure compensation"), "-1/3");
    EXPECT_EQ(Shown(kIdExposureComp), "-1/3");
}

// Ctrl+R while the typed value is still in the field: the shot confirms it
// first and sends what the field then shows.
TEST_F(MainDlgCompensationTest, AReleaseConfirmsWhatIsTyped) {
    Type(kIdFlashComp, "1 1/3");
    QTest::keyClick(Field(kIdFlashComp), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(m_pMainDlg->IsBusy()) << "Ctrl+R did not release";
    WaitUntilIdle();
    EXPECT_EQ(Shown(kIdFlashComp), "+1 1/3");
    EXPECT_EQ(AttributeLine(m_pMainDlg->LastAttributes(), "Flash exposure compensation"), "+1 1/3");

    Type(kIdFlashComp, "+0.5");
    QTest::keyClick(Field(kIdFlashComp), Qt::Key_R, Qt::ControlModifier);
    WaitUntilIdle();
    EXPECT_EQ(Shown(kIdFlashComp), "+1 1/3");
    EXPECT_EQ(AttributeLine(m_pMainDlg->LastAttributes(), "Flash exposure compensation"), "+1 1/3");
    EXPECT_EQ(ShotFiles().size(), 2u);
}

// Closing the window with a value still in the field stores the item it
// names, or the item chosen before a refused one.
TEST_F(MainDlgCompensationTest, ClosingStoresWhatTheFieldsConfirm) {
    Type(kIdExposureComp, "-0.3");
    Type(kIdFlashComp, "+1.5");
    CloseMainDlg();
    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    CStoredSettings stored;
    store.Read(stored);
    EXPECT_EQ(stored.nExposureCompensation, 5);  // -1/3
    EXPECT_EQ(stored.nFlashCompensation, 6);     // 0, as before
}

}  // namespace
