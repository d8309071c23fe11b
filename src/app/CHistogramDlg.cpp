/*
 * Paints histogram curves into an off-screen image and shows that image through a label in the
 * dialog. A new histogram and a click on a channel box both end in DrawHistogram, which reads the
 * boxes, has BuildHistogramGraph turn the stored histogram into lines, and repaints the whole
 * image. The controls are looked up by id each time, so the resource must be applied before
 * anything is drawn.
 */
#include "app/CHistogramDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>

#include "app/CDialogTemplate.h"
#include "imaging/CHistogramGraph.h"

namespace {

using H = CHistogramDlg;

const CDialogResource& Resource() {
    static const CDialogResource resource{
        "Histogram",
        190,
        105,
        {
            {H::kIdGraph, CtlKind::Picture, "", {}, 3, 3, 0, 0},
            {H::kIdRed, CtlKind::CheckBox, "Red", {}, 12, 92, 29, 10},
            {H::kIdGreen, CtlKind::CheckBox, "Green", {}, 54, 92, 35, 10},
            {H::kIdBlue, CtlKind::CheckBox, "Blue", {}, 102, 92, 30, 10},
            {H::kIdIntensity, CtlKind::CheckBox, "Intensity", {}, 141, 92, 42, 10},
        }};
    return resource;
}

constexpr int kChannelIds[] = {H::kIdRed, H::kIdGreen, H::kIdBlue, H::kIdIntensity};

// A graph line covers its start pixel and stops one pixel short of its end;
// QPainter covers both ends, so it is given the last pixel the line covers.
void DrawGraphLine(QPainter& painter, CGraphPoint from, CGraphPoint to) {
    int dx = to.x - from.x;
    int dy = to.y - from.y;
    int steps = std::max(std::abs(dx), std::abs(dy));
    // A line of no length covers no pixel, and the division below needs steps above zero.
    if (steps == 0) return;
    // From x 10 to 14 on one row, steps is 4 and share 0.75, so the last pixel is 13. With one
    // step share is 0 and only the start pixel is drawn.
    double share = static_cast<double>(steps - 1) / steps;
    QPoint last(from.x + qRound(dx * share), from.y + qRound(dy * share));
    if (last == QPoint(from.x, from.y))
        painter.drawPoint(last);
    else
        painter.drawLine(QPoint(from.x, from.y), last);
}

}  // namespace

CHistogramDlg::CHistogramDlg(std::function<void()> onClosed, QWidget* parent)
    : QDialog(parent),
      m_onClosed(std::move(onClosed)),
      m_graph(kGraphWidth, kGraphHeight, QImage::Format_RGB32) {
    // Shown in front of every other window while it is shown at all.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    CDialogTemplate::Apply(*this, Resource());
    // The resource gives the picture no size; the label must match the image pixel for pixel.
    Control<QLabel>(*this, kIdGraph)->resize(kGraphWidth, kGraphHeight);
    for (int id : kChannelIds) {
        QCheckBox* box = Control<QCheckBox>(*this, id);
        box->setChecked(true);
        // setChecked does not emit clicked, so ticking the boxes here draws nothing; the call
        // after the loop draws once, with all four ticked.
        connect(box, &QCheckBox::clicked, this, [this] { DrawHistogram(); });
    }
    DrawHistogram();
}

void CHistogramDlg::SetHistogram(const CHistogram& histogram) {
    m_histogram = histogram;
    DrawHistogram();
}

// Goes through close() so that closeEvent runs and the owner is told.
void CHistogramDlg::reject() {
    close();
}

void CHistogramDlg::closeEvent(QCloseEvent* event) {
    // A plain hide() sends no close event, so the owner hiding the window does not get this call.
    if (m_onClosed) m_onClosed();
    // Accepted, the close only hides: the window and its histogram stay.
    event->accept();
}

bool CHistogramDlg::IsTicked(int id) const {
    return Control<QCheckBox>(*this, id)->isChecked();
}

void CHistogramDlg::DrawHistogram() {
    CHistogramChannels shown;
    shown.red = IsTicked(kIdRed);
    shown.green = IsTicked(kIdGreen);
    shown.blue = IsTicked(kIdBlue);
    shown.intensity = IsTicked(kIdIntensity);
    CHistogramGraph graph = BuildHistogramGraph(m_histogram, shown);

    m_graph.fill(Qt::white);
    QPainter painter(&m_graph);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    for (const CGraphLine& line : graph.axes) DrawGraphLine(painter, line.from, line.to);
    for (const CHistogramCurve& curve : graph.curves) {
        painter.setPen(QPen(QColor(curve.colour.red, curve.colour.green, curve.colour.blue), 0));
        // Each segment stops short of the point where the next begins, so joints are painted once.
        // A curve of fewer than two points draws nothing.
        for (size_t i = 1; i < curve.points.size(); ++i)
            DrawGraphLine(painter, curve.points[i - 1], curve.points[i]);
    }
    painter.end();

    QLabel* area = Control<QLabel>(*this, kIdGraph);
    area->setPixmap(QPixmap::fromImage(m_graph));
    // Paints at once instead of waiting for the event loop.
    area->repaint();
}
