// Dialog templates: dialog units, ids as object names, and the kinds of
// control, checked on the main window's own template.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include "app/CDialogTemplate.h"
#include "app/CDialogUnits.h"
#include "app/MainDlgIds.h"
#include "app/MainDlgResource.h"

namespace {

using namespace mainDlg;

TEST(DialogUnitsTest, ScalesByTheFontsBaseUnitsAndRounds) {
    QFont font = CDialogUnits::DialogFont();
    CDialogUnits units(font);
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The mean width of the 52 letters, rounded: 338 pixels give 338 / 26 = 13, then (13 + 1) / 2
    // = 7 for a mean of 6.5.
    EXPECT_EQ(units.BaseX(), (letters / 26 + 1) / 2);
    EXPECT_EQ(units.BaseY(), metrics.height());
    EXPECT_EQ(units.X(4), units.BaseX());
    EXPECT_EQ(units.Y(8), units.BaseY());
    // Half the divisor is added so that the division rounds: with base units of 6 x 13, 492 across
    // gives 2954 / 4 = 738 and 348 down gives 4528 / 8 = 566.
    EXPECT_EQ(units.X(492), (492 * units.BaseX() + 2) / 4);
    EXPECT_EQ(units.Y(348), (348 * units.BaseY() + 4) / 8);
    EXPECT_EQ(units.Rect(61, 36, 4, 8),
              QRect(units.X(61), units.Y(36), units.BaseX(), units.BaseY()));
}

TEST(DialogUnitsTest, DialogFontIsCloseToTheTemplatesFont) {
    // The templates were drawn for base units of 6 x 13.
    CDialogUnits units(CDialogUnits::DialogFont());
    // Font metrics depend on the machine, so a range is checked instead of exact values.
    EXPECT_GE(units.BaseX(), 5);
    EXPECT_LE(units.BaseX(), 8);
    EXPECT_GE(units.BaseY(), 11);
    EXPECT_LE(units.BaseY(), 16);
}

// Applies the main window's template to a fresh dialog for each test; m_units then converts places
// in the template to the pixels expected with the font in use.
class MainTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { m_units = CDialogTemplate::Apply(m_dialog, MainDlgResource()); }
    QDialog m_dialog;
    // A placeholder until SetUp stores the units that Apply returns.
    CDialogUnits m_units{QFont()};
};

TEST_F(MainTemplateTest, WindowHasTheTemplatesTitleAndFixedSize) {
    EXPECT_EQ(m_dialog.windowTitle().toStdString(),
              "ShotLinker for Canon Powershot G1, G2 & Pro90 IS");
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(m_dialog.minimumSize(), m_units.Size(492, 348));
    EXPECT_EQ(m_dialog.maximumSize(), m_units.Size(492, 348));
}

TEST_F(MainTemplateTest, EveryControlIsFoundByItsIdWithItsCaptionAndPlace) {
    // Places are in dialog units and go through m_units.Rect before they are compared with the
    // pixels of the real control.
    struct Case {
        int nId;
        const char* pszCaption;
        int x, y, cx, cy;
    } buttons[] = {
        {kIdRelease, "Release", 4, 3, 53, 30},
        {kIdPreview, "Preview", 4, 36, 53, 30},
        {kIdTimeLapse, "Time Lapse...", 4, 69, 53, 14},
        {kIdMoreSettings, "More Settings...", 4, 86, 53, 14},
        {kIdAttributes, "Attributes...", 4, 104, 53, 14},
        {kIdDelete, "Delete", 4, 318, 52, 12},
        {kIdConnect, "Connect", 4, 334, 52, 12},
        {kIdMacro, "Macro", 452, 3, 36, 10},
        {kIdFlash, "Flash", 452, 19, 33, 10},
        {kIdHistogram, "Histogram", 4, 124, 47, 10},
    };
    for (const Case& c : buttons) {
        // QAbstractButton covers push buttons and check boxes, so one table serves both kinds.
        auto* button = Control<QAbstractButton>(m_dialog, c.nId);
        // Stops the test before a null pointer is used; the id tells which row failed.
        ASSERT_NE(button, nullptr) << c.nId;
        EXPECT_EQ(button->text().toStdString(), c.pszCaption);
        EXPECT_EQ(button->geometry(), m_units.Rect(c.x, c.y, c.cx, c.cy)) << c.nId;
    }
    EXPECT_NE(Control<QCheckBox>(m_dialog, kIdMacro), nullptr);
    EXPECT_NE(Control<QSlider>(m_dialog, kIdZoom), nullptr);
    EXPECT_EQ(Control<QSlider>(m_dialog, kIdZoom)->tickPosition(), QSlider::TicksBothSides);
    auto* progress = Control<QProgressBar>(m_dialog, kIdProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 100);
    // Line edits used for display: each must exist and refuse typing.
    for (int id : {kIdStatus, kIdFreeSpace, kIdSummary, kIdFocalLength}) {
        auto* field = Control<QLineEdit>(m_dialog, id);
        ASSERT_NE(field, nullptr) << id;
        EXPECT_TRUE(field->isReadOnly());
    }
    EXPECT_TRUE(Control<QLineEdit>(m_dialog, kIdFocalLength)->hasFrame());
    EXPECT_NE(Control<QLabel>(m_dialog, kIdPicture), nullptr);
}

TEST_F(MainTemplateTest, ListsAreOneLineHighWithTheirItems) {
    struct Case {
        int nId;
        int nCount;
        const char* pszFirst;
        const char* pszLast;
        bool bEditable;
    } lists[] = {
        {kIdSizeQuality, 10, "CCD Raw", "Small/Normal", false},
        {kIdWhiteBalance, 6, "Auto", "Flash", false},
        {kIdIso, 4, "50", "400", false},
        {kIdMode, 5, "Auto", "Manual", false},
        {kIdTv, 41, "Auto", "1/1000", false},
        {kIdAv, 14, "Auto", "8.0", false},
        {kIdExposureComp, 13, "-2", "+2", true},
        {kIdFlashComp, 13, "-2", "+2", true},
    };
    for (const Case& c : lists) {
        auto* list = Control<QComboBox>(m_dialog, c.nId);
        ASSERT_NE(list, nullptr) << c.nId;
        // The count and both end items together catch a lost or added item without listing them
        // all.
        EXPECT_EQ(list->count(), c.nCount);
        EXPECT_EQ(list->itemText(0).toStdString(), c.pszFirst);
        EXPECT_EQ(list->itemText(c.nCount - 1).toStdString(), c.pszLast);
        EXPECT_EQ(list->isEditable(), c.bEditable);
        // The closed list may be at most 14 dialog units high: with a base height of 13 that is
        // (14 * 13 + 4) / 8 = 23 pixels.
        EXPECT_LE(list->height(), m_units.Y(14)) << c.nId;
    }
    // The Tv list drops far enough to show all of its items at once.
    EXPECT_GE(Control<QComboBox>(m_dialog, kIdTv)->maxVisibleItems(), 30);
}

TEST_F(MainTemplateTest, LabelsHaveNoId) {
    int withId = 0;
    // Direct children only, so labels nested inside other controls are not counted.
    for (QLabel* label : m_dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->objectName().isEmpty()) ++withId;
    EXPECT_EQ(withId, 1);  // only the picture area, 1019
}

TEST(DialogTemplateTest, SortedListsKeepTheirItemsInOrder) {
    QDialog dialog;
    // The items are given out of alphabetical order, so the checks below fail unless kCtlSorted
    // takes effect.
    CDialogTemplate::Apply(
        dialog,
        {"Sorted",
         100,
         50,
         {{7, CtlKind::EditableList, "", {"Release", "None", "Preview"}, 0, 0, 50, 40, kCtlSorted},
          {8, CtlKind::ReadOnlyMultiLineEdit, "", {}, 0, 20, 50, 20, kCtlBorder}}});
    auto* list = Control<QComboBox>(dialog, 7);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemText(0).toStdString(), "None");
    EXPECT_EQ(list->itemText(1).toStdString(), "Preview");
    EXPECT_EQ(list->itemText(2).toStdString(), "Release");
    // Filling the list must leave nothing selected.
    EXPECT_EQ(list->currentIndex(), -1);
    auto* text = Control<QPlainTextEdit>(dialog, 8);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(Control<QPushButton>(dialog, 7), nullptr);  // found by id and kind
}

}  // namespace
