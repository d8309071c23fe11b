// Red, green, blue and intensity histograms of a shown picture, with one
// common maximum so that the four curves can be compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CHistogram {
public:
    using Bins = std::array<int32_t, 256>;

    CHistogram() { Reset(); }

    void Reset() {
        m_red.fill(0);
        m_green.fill(0);
        m_blue.fill(0);
        m_intensity.fill(0);
        m_max = 0;
    }

    void AddPixel(uint8_t r, uint8_t g, uint8_t b) {
        Bump(m_red[r]);
        Bump(m_green[g]);
        Bump(m_blue[b]);
        Bump(m_intensity[(r + g + b) / 3]);
    }

    // Adds whole tables at once, so a decoder can count into plain local
    // tables in its hot loop and hand them over when the picture is done.
    void AddCounts(const Bins& red, const Bins& green, const Bins& blue, const Bins& intensity) {
        for (size_t i = 0; i < 256; ++i) {
            Bump(m_red[i], red[i]);
            Bump(m_green[i], green[i]);
            Bump(m_blue[i], blue[i]);
            Bump(m_intensity[i], intensity[i]);
        }
    }

    // Count of bin i over the common maximum: 0.0 .. 1.0; 0.0 outside 0..255
    // or while nothing has been counted.
    double GetRed(int i) const { return Normalised(m_red, i); }
    double GetGreen(int i) const { return Normalised(m_green, i); }
    double GetBlue(int i) const { return Normalised(m_blue, i); }
    double GetIntensity(int i) const { return Normalised(m_intensity, i); }

    int32_t RedCount(int i) const { return m_red[static_cast<size_t>(i)]; }
    int32_t GreenCount(int i) const { return m_green[static_cast<size_t>(i)]; }
    int32_t BlueCount(int i) const { return m_blue[static_cast<size_t>(i)]; }
    int32_t IntensityCount(int i) const { return m_intensity[static_cast<size_t>(i)]; }
    int32_t Max() const { return m_max; }

    // The same counts in every bin.
    bool operator==(const CHistogram&) const = default;

private:
    void Bump(int32_t& bin) {
        if (++bin > m_max) m_max = bin;
    }
    void Bump(int32_t& bin, int32_t count) {
        bin += count;
        if (bin > m_max) m_max = bin;
    }
    double Normalised(const Bins& bins, int i) const {
        if (i < 0 || i > 255 || m_max == 0) return 0.0;
        return static_cast<double>(bins[static_cast<size_t>(i)]) / m_max;
    }

    Bins m_red;
    Bins m_green;
    Bins m_blue;
    Bins m_intensity;
    int32_t m_max;
};
