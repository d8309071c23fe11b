// Evens each frame's brightness against its neighbours', so that slow
// changes of the light stay and shot-to-shot flicker (each exposure of a
// camera in Program or Av mode landing a little differently) goes.
//
// A frame's brightness is the mean of its luma above black (16). Exposure
// errors are ratios, so the means are smoothed as logarithms: each frame's
// target is a straight line fitted to the log means of the frames within
// `radius` of it, read at the frame. Inside the sequence that is exactly
// the moving average of the window; at its ends, where the window is cut
// short, the line still follows a steady ramp (a sunset) where a plain
// average would pull the first and last frames towards the middle. The
// frame then gets the gain on its luma above black (and on its colour about
// grey) that brings its mean, after clipping at white, to the target.
#pragma once

#include <cstddef>
#include <vector>

#include "movie/CYuvFrame.h"

class CDeflicker {
public:
    static constexpr size_t kDefaultRadius = 7;  // a window of 15 frames
    // Gains are kept within two stops of the frame as it was.
    static constexpr double kMaxGain = 4.0;

    explicit CDeflicker(size_t radius = kDefaultRadius) : m_nRadius(radius) {}

    size_t Radius() const { return m_nRadius; }
    // The next frame's luma, in order.
    void Add(const CLumaHistogram& histogram);
    size_t Count() const { return m_logMeans.size(); }
    // Whether frame `index`'s target is settled: its window is complete, or
    // `last` says no frame will follow.
    bool Ready(size_t index, bool last) const;
    // The mean luma above black that frame `index` should have.
    double TargetMean(size_t index) const;

    // The mean luma above black of a frame's histogram.
    static double MeanAboveBlack(const CLumaHistogram& histogram);
    // The gain that brings the mean above black to `target`, luma clipped
    // at 235; within [1 / kMaxGain, kMaxGain].
    static double GainFor(const CLumaHistogram& histogram, double target);
    // Applies `gain` to the frame (luma above black, colour about 128).
    static void Apply(CYuvFrame& frame, double gain);

private:
    size_t m_nRadius;
    std::vector<double> m_logMeans;
};
