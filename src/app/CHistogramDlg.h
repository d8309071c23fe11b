// The histogram window: a modeless window that keeps its own copy of the
// last picture's histogram and draws the red, green, blue and intensity
// curves on one common scale. The main window makes it, hidden, when it is
// first needed, and it lives as long as the main window; closing it only
// hides it.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

#include "imaging/CHistogram.h"

class CHistogramDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdGraph = 1044;
    static constexpr int kIdRed = 1045;
    static constexpr int kIdGreen = 1046;
    static constexpr int kIdBlue = 1047;
    static constexpr int kIdIntensity = 1048;
    static constexpr int kGraphWidth = 276;
    static constexpr int kGraphHeight = 140;

    // onClosed runs when the user closes the window (the main window unticks
    // its Histogram check box then).
    CHistogramDlg(std::function<void()> onClosed, QWidget* parent);

    // Copies the histogram and redraws, whether the window is shown or not.
    void SetHistogram(const CHistogram& histogram);
    const CHistogram& Histogram() const { return m_histogram; }
    const QImage& Graph() const { return m_graph; }

    // Esc closes the window as the close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void DrawHistogram();
    bool IsTicked(int id) const;

    std::function<void()> m_onClosed;
    CHistogram m_histogram;
    QImage m_graph;
};
