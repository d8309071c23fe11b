/*
 * Builds the About window, compares its title and texts, checks that it has an icon and that both
 * labels are wide enough for their text, then shows it to see that OK hides it with the result
 * Accepted.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/CAboutDlg.h"
#include "app/CDialogTemplate.h"
#include "support/qt/CQtTestApplication.h"

TEST(AboutDlg, ShowsNameVersionAndPurposeAndClosesWithOk) {
    // Qt needs an application object before the first widget is made.
    TestApp();
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "About ShotLinker");
    EXPECT_EQ(Control<QLabel>(dlg, CAboutDlg::kIdVersion)->text(), "ShotLinker Version 1.0");
    EXPECT_EQ(Control<QLabel>(dlg, CAboutDlg::kIdPurpose)->text(),
              "Camera control for Canon PowerShot G1, G2 and Pro90 IS");
    EXPECT_FALSE(Control<QLabel>(dlg, CAboutDlg::kIdIcon)->pixmap().isNull());
    // Every text fits its label.
    for (int id : {CAboutDlg::kIdVersion, CAboutDlg::kIdPurpose}) {
        QLabel* label = Control<QLabel>(dlg, id);
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    }
    dlg.show();
    QTest::mouseClick(Control<QPushButton>(dlg, CAboutDlg::kIdOk), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
