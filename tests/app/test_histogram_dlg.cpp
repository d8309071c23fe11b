// The histogram window: its graph pixels, the channel check boxes and
// closing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "app/CDialogTemplate.h"
#include "app/CHistogramDlg.h"

namespace {

using H = CHistogramDlg;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Bitmap pixel of graph point (x, y): 10 from the left, 10 from the bottom.
QRgb At(const CHistogramDlg& dlg, int x, int y) {
    return dlg.Graph().pixel(x + 10, 130 - y);
}

class HistogramDlgTest : public ::testing::Test {
protected:
    void Untick(int id) {
        QTest::mouseClick(Control<QCheckBox>(m_dlg, id), Qt::LeftButton);
        ASSERT_FALSE(Control<QCheckBox>(m_dlg, id)->isChecked());
    }

    int m_nClosed = 0;
    CHistogramDlg m_dlg{[this] { ++m_nClosed; }, nullptr};
};

TEST_F(HistogramDlgTest, StartsHiddenWithEveryChannelTickedAndEmptyCurves) {
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.windowTitle().toStdString(), "Histogram");
    for (int id : {H::kIdRed, H::kIdGreen, H::kIdBlue, H::kIdIntensity})
        EXPECT_TRUE(Control<QCheckBox>(m_dlg, id)->isChecked()) << id;
    EXPECT_EQ(m_dlg.Graph().size(), QSize(276, 140));
    // Nothing counted: every curve lies on the x axis, the black intensity
    // curve over the others; above the axis the graph is white.
    for (int x = 0; x < 256; ++x) EXPECT_EQ(At(m_dlg, x, 0), kBlack) << x;
    for (int x = 1; x < 256; ++x) EXPECT_EQ(At(m_dlg, x, 1), kWhite) << x;
}

TEST_F(HistogramDlgTest, DrawsAxesAndTicks) {
    EXPECT_EQ(At(m_dlg, 0, 119), kBlack);  // y axis up to 120, the end excluded
    EXPECT_EQ(At(m_dlg, 0, 120), kWhite);
    EXPECT_EQ(At(m_dlg, 10, -4), kBlack);  // long x tick, 5 pixels
    EXPECT_EQ(At(m_dlg, 10, -5), kWhite);
    EXPECT_EQ(At(m_dlg, 15, -1), kBlack);  // short x tick, 2 pixels
    EXPECT_EQ(At(m_dlg, 15, -2), kWhite);
    EXPECT_EQ(At(m_dlg, -4, 12), kBlack);  // long y tick
    EXPECT_EQ(At(m_dlg, -5, 12), kWhite);
    EXPECT_EQ(At(m_dlg, -1, 6), kBlack);  // short y tick
    EXPECT_EQ(At(m_dlg, -2, 6), kWhite);
    EXPECT_EQ(At(m_dlg, 12, -4), kWhite);  // no tick between
}

TEST_F(HistogramDlgTest, SinglePixelReachesTheTopInEachChannel) {
    CHistogram histogram;
    histogram.AddPixel(10, 20, 30);
    m_dlg.SetHistogram(histogram);
    EXPECT_EQ(m_dlg.Histogram().Max(), 1);
    EXPECT_EQ(At(m_dlg, 10, 120), kRed);
    EXPECT_EQ(At(m_dlg, 30, 120), kBlue);
    // Green and intensity share bin 20: intensity, drawn last, is on top.
    EXPECT_EQ(At(m_dlg, 20, 120), kBlack);
    EXPECT_EQ(At(m_dlg, 5, 0), kBlack);

    Untick(H::kIdIntensity);
    EXPECT_EQ(At(m_dlg, 20, 120), kGreen);
    EXPECT_EQ(At(m_dlg, 5, 0), kBlue);  // blue is now the last curve along the axis
}

TEST_F(HistogramDlgTest, UntickingEveryChannelLeavesOnlyTheAxes) {
    CHistogram histogram;
    for (int i = 0; i < 50; ++i) histogram.AddPixel(200, 100, 50);
    m_dlg.SetHistogram(histogram);
    for (int id : {H::kIdRed, H::kIdGreen, H::kIdBlue, H::kIdIntensity}) Untick(id);
    for (int x = 1; x < 256; ++x)
        for (int y = 1; y <= 120; ++y) ASSERT_EQ(At(m_dlg, x, y), kWhite) << x << "," << y;
}

TEST_F(HistogramDlgTest, ClosingHidesAndKeepsTheHistogram) {
    CHistogram histogram;
    histogram.AddPixel(128, 128, 128);
    m_dlg.SetHistogram(histogram);
    m_dlg.show();
    m_dlg.close();
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_nClosed, 1);
    m_dlg.show();
    QTest::keyClick(&m_dlg, Qt::Key_Escape);  // Esc closes it the same way
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_nClosed, 2);
    EXPECT_EQ(m_dlg.Histogram().Max(), 1);
    EXPECT_EQ(At(m_dlg, 128, 120), kBlack);
}

}  // namespace
