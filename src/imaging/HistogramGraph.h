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

struct GraphPoint {
    int x;
    int y;
    bool operator==(const GraphPoint&) const = default;
};

struct GraphLine {
    GraphPoint from;
    GraphPoint to;
    bool operator==(const GraphLine&) const = default;
};

struct GraphColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const GraphColour&) const = default;
};

enum class HistogramChannel { kRed, kGreen, kBlue, kIntensity };

struct HistogramCurve {
    HistogramChannel channel;
    GraphColour colour;              // red, green or blue; black for intensity
    std::vector<GraphPoint> points;  // 256 points, bin 0 first
};

struct HistogramChannels {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool intensity = true;
};

// Everything to paint on a white bitmap, in painting order: the black axes
// and ticks, then the ticked curves red, green, blue, intensity (later
// curves over earlier ones).
struct HistogramGraph {
    std::vector<GraphLine> axes;
    std::vector<HistogramCurve> curves;
};

GraphPoint GraphToBitmap(int x, int y);

// Logical height of a normalised bin value: value x 120, truncated toward zero.
int HistogramCurveValue(double normalised);

// The axes (x from 256 to 0, then y up to 120) and their ticks: on x every
// 10 bins 5 units long and between them 2 units; on y every 12 units (10 % of
// the maximum) 5 units long and between them 2 units.
std::vector<GraphLine> HistogramAxes();

HistogramCurve BuildHistogramCurve(const CHistogram& histogram, HistogramChannel channel);

HistogramGraph BuildHistogramGraph(const CHistogram& histogram, const HistogramChannels& shown);
