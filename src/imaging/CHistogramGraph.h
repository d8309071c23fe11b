// Geometry of the histogram graph, in pixels of its 276 x 140 bitmap, so
// that the window only paints what is computed here.
//
// The graph is laid out in logical units with the origin 10 pixels from the
// left and 10 from the bottom and y growing upwards: logical (x, y) is bitmap
// pixel (x + 10, 130 - y). The x axis spans the 256 bins, the y axis 120 units
// for the common maximum of the four histograms.
//
// Lines follow the drawing rule of the graph's original platform: a line
// covers its start pixel and stops one pixel short of its end, and a polyline
// is a chain of such lines. A painter that draws both end pixels shows each
// line one pixel longer.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/CHistogram.h"

constexpr int kHistogramGraphWidth = 276;
constexpr int kHistogramGraphHeight = 140;
// Logical height of a bin holding the common maximum.
constexpr int kHistogramCurveHeight = 120;

struct CGraphPoint {
    int x;
    int y;
    bool operator==(const CGraphPoint&) const = default;
};

struct CGraphLine {
    CGraphPoint from;
    CGraphPoint to;
    bool operator==(const CGraphLine&) const = default;
};

struct CGraphColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const CGraphColour&) const = default;
};

enum class HistogramChannel { kRed, kGreen, kBlue, kIntensity };

struct CHistogramCurve {
    HistogramChannel channel;
    CGraphColour colour;              // red, green or blue; black for intensity
    std::vector<CGraphPoint> points;  // 256 points, bin 0 first
};

struct CHistogramChannels {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool intensity = true;
};

// Everything to paint on a white bitmap, in painting order: the black axes
// and ticks, then the ticked curves red, green, blue, intensity (later
// curves over earlier ones).
struct CHistogramGraph {
    std::vector<CGraphLine> axes;
    std::vector<CHistogramCurve> curves;
};

CGraphPoint GraphToBitmap(int x, int y);

// Logical height of a normalised bin value: value x 120, truncated toward zero.
int HistogramCurveValue(double normalised);

// The axes (x from 256 to 0, then y up to 120) and their ticks: on x every
// 10 bins 5 units long and between them 2 units; on y every 12 units (10 % of
// the maximum) 5 units long and between them 2 units.
std::vector<CGraphLine> HistogramAxes();

CHistogramCurve BuildHistogramCurve(const CHistogram& histogram, HistogramChannel channel);

CHistogramGraph BuildHistogramGraph(const CHistogram& histogram, const CHistogramChannels& shown);
