/*
 * Turns histogram counts into lines and points in bitmap pixels, ready to paint.
 * BuildHistogramGraph joins the axes with one curve for each channel switched on. A curve takes
 * each bin's share of the common maximum, scales it to whole logical units and maps it through
 * GraphToBitmap, as the axes and ticks are too. No state is kept between calls.
 */
#include "imaging/CHistogramGraph.h"

namespace {

constexpr int kOriginX = 10;
constexpr int kOriginY = 130;
constexpr int kBins = 256;

CGraphLine Line(int x1, int y1, int x2, int y2) {
    return CGraphLine{GraphToBitmap(x1, y1), GraphToBitmap(x2, y2)};
}

double Normalised(const CHistogram& histogram, HistogramChannel channel, int bin) {
    switch (channel) {
        case HistogramChannel::kRed:
            return histogram.GetRed(bin);
        case HistogramChannel::kGreen:
            return histogram.GetGreen(bin);
        case HistogramChannel::kBlue:
            return histogram.GetBlue(bin);
        case HistogramChannel::kIntensity:
            return histogram.GetIntensity(bin);
    }
    // Reached only by a value outside the four enumerators; its bins then lie on the x axis.
    return 0.0;
}

CGraphColour ColourOf(HistogramChannel channel) {
    switch (channel) {
        case HistogramChannel::kRed:
            return {255, 0, 0};
        case HistogramChannel::kGreen:
            return {0, 255, 0};
        case HistogramChannel::kBlue:
            return {0, 0, 255};
        case HistogramChannel::kIntensity:
            return {0, 0, 0};
    }
    return {0, 0, 0};
}

}  // namespace

CGraphPoint GraphToBitmap(int x, int y) {
    return CGraphPoint{x + kOriginX, kOriginY - y};
}

// A count of 50 under a maximum of 99 gives 60.6, so height 60 and bitmap row 70. Bins below 1/120
// of the maximum fall to 0.
int HistogramCurveValue(double normalised) {
    return static_cast<int>(normalised * kHistogramCurveHeight);
}

std::vector<CGraphLine> HistogramAxes() {
    std::vector<CGraphLine> lines;
    // Drawn towards the origin, this line stops short of pixel (0, 0), which the y axis below then
    // covers as its start.
    lines.push_back(Line(kBins, 0, 0, 0));
    lines.push_back(Line(0, 0, 0, kHistogramCurveHeight));
    for (int x = 0; x <= 250; x += 10) lines.push_back(Line(x, 0, x, -5));
    for (int x = 5; x <= 255; x += 10) lines.push_back(Line(x, 0, x, -2));
    for (int y = 0; y <= 108; y += 12) lines.push_back(Line(0, y, -5, y));
    for (int y = 6; y <= 114; y += 12) lines.push_back(Line(0, y, -2, y));
    return lines;
}

CHistogramCurve BuildHistogramCurve(const CHistogram& histogram, HistogramChannel channel) {
    CHistogramCurve curve{channel, ColourOf(channel), {}};
    curve.points.reserve(kBins);
    for (int i = 0; i < kBins; ++i) {
        curve.points.push_back(
            GraphToBitmap(i, HistogramCurveValue(Normalised(histogram, channel, i))));
    }
    return curve;
}

CHistogramGraph BuildHistogramGraph(const CHistogram& histogram, const CHistogramChannels& shown) {
    CHistogramGraph graph{HistogramAxes(), {}};
    const struct {
        bool shown;
        HistogramChannel channel;
    } order[] = {{shown.red, HistogramChannel::kRed},
                 {shown.green, HistogramChannel::kGreen},
                 {shown.blue, HistogramChannel::kBlue},
                 {shown.intensity, HistogramChannel::kIntensity}};
    for (const auto& item : order) {
        // A hidden channel adds no entry, so identify a curve by its channel field, not its index.
        if (item.shown) graph.curves.push_back(BuildHistogramCurve(histogram, item.channel));
    }
    return graph;
}
