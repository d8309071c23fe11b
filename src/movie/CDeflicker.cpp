/*
 * Steadies brightness across a sequence of frames by giving each one a gain. Add stores the log of
 * each frame's mean in order, and once Ready accepts an index, TargetMean computes its smoothed
 * mean from those stored values. GainFor turns that target and the frame's own histogram into a
 * gain for Apply, so the histogram has to describe the frame before Apply changes it.
 */
#include "movie/CDeflicker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kBlack = 16;
constexpr int kWhite = 235;
constexpr int kChromaLow = 16;
constexpr int kChromaHigh = 240;
// A frame darker than this above black (a night) counts as this dark, so
// its logarithm stays finite and noise in the dark is not chased.
constexpr double kDarkest = 0.5;

// Samples at or below 16 add nothing to the sum but still count, so they pull the mean down. With
// gain 2 a luma of 200 gives 368 above black and is cut to 219, matching the clip at 235 in Apply.
double MeanAfterGain(const CLumaHistogram& histogram, double gain, uint64_t* samples) {
    double sum = 0;
    uint64_t count = 0;
    for (int v = 0; v < 256; ++v) {
        if (histogram[v] == 0) continue;
        const double above = std::max(0, v - kBlack) * gain;
        sum += std::min(above, double(kWhite - kBlack)) * double(histogram[v]);
        count += histogram[v];
    }
    if (samples != nullptr) *samples = count;
    return count == 0 ? 0.0 : sum / double(count);
}

std::array<uint8_t, 256> GainTable(double gain, int centre, int low, int high) {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        const long scaled = std::lround(centre + (v - centre) * gain);
        table[v] = static_cast<uint8_t>(std::clamp<long>(scaled, low, high));
    }
    return table;
}

void ApplyTable(std::vector<uint8_t>& plane, const std::array<uint8_t, 256>& table) {
    for (uint8_t& sample : plane) sample = table[sample];
}

}  // namespace

void CDeflicker::Add(const CLumaHistogram& histogram) {
    m_logMeans.push_back(std::log(std::max(MeanAboveBlack(histogram), kDarkest)));
}

bool CDeflicker::Ready(size_t index, bool last) const {
    // With radius 7, frame 0 waits until 8 frames have been added, unless `last` is set.
    return index < Count() && (last || index + m_nRadius < Count());
}

double CDeflicker::TargetMean(size_t index) const {
    const size_t first = index > m_nRadius ? index - m_nRadius : 0;
    const size_t end = std::min(Count(), index + m_nRadius + 1);
    // Least squares line through (i - index, log mean), read at 0.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = first; i < end; ++i) {
        const double x = double(i) - double(index);
        const double y = m_logMeans[i];
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // The spread is zero when the window holds a single frame: no line can be fitted, so that
    // frame's own value is used.
    const double spread = n * sxx - sx * sx;
    const double atFrame = spread > 0 ? (sy * sxx - sx * sxy) / spread : sy / std::max(n, 1.0);
    return std::exp(atFrame);
}

double CDeflicker::MeanAboveBlack(const CLumaHistogram& histogram) {
    return MeanAfterGain(histogram, 1.0, nullptr);
}

double CDeflicker::GainFor(const CLumaHistogram& histogram, double target) {
    uint64_t samples = 0;
    const double mean = MeanAfterGain(histogram, 1.0, &samples);
    if (samples == 0 || mean <= 0 || target <= 0) return 1.0;
    const double low = 1.0 / kMaxGain;
    const double high = kMaxGain;
    // Clipping at white only lowers the mean a gain gives, and the mean
    // grows with the gain: bisection finds the gain, starting from the
    // unclipped ratio.
    double gain = std::clamp(target / mean, low, high);
    if (MeanAfterGain(histogram, gain, nullptr) >= target - 1e-9) return gain;
    double below = gain;
    double above = high;
    if (MeanAfterGain(histogram, above, nullptr) < target) return above;
    // `below` misses the target and `above` reaches it; each halving keeps that true, so the gain
    // returned is on the reaching side.
    for (int step = 0; step < 40; ++step) {
        const double middle = (below + above) / 2;
        (MeanAfterGain(histogram, middle, nullptr) < target ? below : above) = middle;
    }
    return above;
}

void CDeflicker::Apply(CYuvFrame& frame, double gain) {
    // Returning here also leaves luma outside 16 to 235 as it is, which the table would clamp.
    if (gain == 1.0) return;
    ApplyTable(frame.y, GainTable(gain, kBlack, kBlack, kWhite));
    const std::array<uint8_t, 256> chroma = GainTable(gain, 128, kChromaLow, kChromaHigh);
    ApplyTable(frame.u, chroma);
    ApplyTable(frame.v, chroma);
}
