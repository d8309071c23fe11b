/*
 * Turns setting labels into numbers and finds the offered label closest to a value.
 * ParseLabelNumber strips blanks, prefix and suffix, then moves one position through the text with
 * ReadDecimal and ReadDenominator; the label counts only if that position reaches the end.
 * NearestLabel parses each label this way and skips those that give no number.
 */
#include "gpcam/GpLabelNumber.h"

#include <stdlib.h>

#include <cmath>
#include <string>

#include "gpcam/CGpCLocale.h"

namespace gpcam {

namespace {

double ReadNumber(const std::string& digits) {
    locale_t c = CLocaleObject();
    return c != nullptr ? strtod_l(digits.c_str(), nullptr, c)
                        : std::strtod(digits.c_str(), nullptr);
}

// Reads decimal digits (with at most one point) at `pos`; nullopt when
// there is no digit.
std::optional<double> ReadDecimal(std::string_view text, size_t& pos) {
    size_t start = pos;
    bool point = false;
    bool digit = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // A second point ends the number: "1.2.3" reads as 1.2 and leaves ".3", which
            // ParseLabelNumber then rejects.
            break;
        }
        ++pos;
    }
    // A lone "." has no digit either, so the position returns to where it began.
    if (!digit) {
        pos = start;
        return std::nullopt;
    }
    // In the "C" locale: "2.8" reads as 2.8 whatever locale the caller runs
    // in (plain strtod would stop at the point where the locale has a comma).
    return ReadNumber(std::string(text.substr(start, pos - start)));
}

// Reads "/<denominator>" at `pos`.
std::optional<double> ReadDenominator(std::string_view text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '/') return std::nullopt;
    // Works on a copy, so `pos` still stands at the '/' when the denominator is absent or zero.
    // "1/0" therefore fails the end-of-text test in ParseLabelNumber and nothing is divided by
    // zero.
    size_t at = pos + 1;
    std::optional<double> denominator = ReadDecimal(text, at);
    if (!denominator || *denominator == 0.0) return std::nullopt;
    pos = at;
    return denominator;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view WithoutPrefixAndSuffix(std::string_view text) {
    text = Trim(text);
    // The longer prefix is tested first: "f/2.8" loses two characters and "F2.8" one. A bare "f/"
    // loses only the "f", and the "/" left over is no number.
    if (text.size() > 2 && (text[0] == 'f' || text[0] == 'F') && text[1] == '/')
        text.remove_prefix(2);
    else if (text.size() > 1 && (text[0] == 'f' || text[0] == 'F'))
        text.remove_prefix(1);
    if (!text.empty() && (text.back() == 's' || text.back() == '"')) text.remove_suffix(1);
    // Trims again for a blank before the suffix: "1/125 s" becomes "1/125 " and then "1/125".
    return Trim(text);
}

}  // namespace

std::optional<double> ParseLabelNumber(std::string_view label) {
    std::string_view text = WithoutPrefixAndSuffix(label);
    size_t pos = 0;
    double sign = 1.0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        // The sign is kept aside until the fraction has been added: "-1 2/3" gives -(1 + 2/3),
        // about -1.67, where a signed 1 would give -0.33.
        if (text[pos] == '-') sign = -1.0;
        ++pos;
    }
    std::optional<double> value = ReadDecimal(text, pos);
    if (!value) return std::nullopt;
    if (std::optional<double> denominator = ReadDenominator(text, pos)) {
        *value /= *denominator;
    } else if (pos < text.size() && text[pos] == ' ') {
        size_t at = pos + 1;
        std::optional<double> numerator = ReadDecimal(text, at);
        std::optional<double> below =
            numerator ? ReadDenominator(text, at) : std::optional<double>();
        // After a blank only a complete fraction will do, so "1 2" is no number.
        if (!below) return std::nullopt;
        *value += *numerator / *below;
        pos = at;
    }
    if (pos != text.size()) return std::nullopt;
    return sign * *value;
}

int NearestLabel(const std::vector<std::string>& labels, double value, double tolerance,
                 bool relative) {
    // A relative tolerance scales with the value: 0.1 allows 0.2 around 2.0 but only 0.0008 around
    // 0.008.
    double allowed = relative ? std::fabs(value) * tolerance : tolerance;
    int best = -1;
    double bestDistance = 0.0;
    for (size_t i = 0; i < labels.size(); ++i) {
        std::optional<double> number = ParseLabelNumber(labels[i]);
        if (!number) continue;
        double distance = std::fabs(*number - value);
        if (distance > allowed) continue;
        // The strict comparison keeps the earlier label when two are equally near.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace gpcam
