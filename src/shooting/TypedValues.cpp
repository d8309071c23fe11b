/*
 * Turns a value the user typed into the index of the matching list item, or -1 when the text is
 * malformed or matches no item. Each entry point strips the notation around the number (a unit, an
 * f prefix or a sign), parses the rest with the helpers and searches a table of numbers. Shutter
 * speeds and apertures are compared as doubles, compensation as whole thirds of a stop.
 */
#include "shooting/TypedValues.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "psdkinc/psReleaseParams.h"
#include "shooting/ShootingLists.h"

namespace {

constexpr int kNone = -1;
// The values are looked up by the index of the list item they belong to.
static_assert(kTvSeconds.size() == kTvItems.size());
static_assert(kAvFNumbers.size() == kAvItems.size());
static_assert(kCompensationThirds.size() == kCompensationItems.size());

// A plain decimal number ("8", "2.5", ".5"), nothing before or after it.
std::optional<double> Decimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    bool digit = false, dot = false;
    // The characters are checked first because strtod alone would also take leading blanks, signs,
    // exponents and trailing text.
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone "." passes the loop but holds no number.
    if (!digit) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// "N/D" with whole numbers, D not 0.
std::optional<double> Fraction(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const auto numerator = Decimal(text.substr(0, slash));
    const auto denominator = Decimal(text.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0) return std::nullopt;
    return *numerator / *denominator;
}

// The tolerance is relative, so it suits 1/1000 as well as 8 seconds: near 0.008 it is about 8e-9,
// far less than the gap between two speeds.
bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::fmax(std::fabs(a), std::fabs(b));
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The index of `value` in a table of the lists' values, or -1; index 0,
// automatic, has none.
template <size_t N>
int IndexOfValue(const std::array<double, N>& values, double value) {
    for (size_t i = 1; i < N; ++i)
        if (Near(values[i], value)) return static_cast<int>(i);
    return kNone;
}

// Stops written as "1", "0.3", "1/3" or "1 2/3", without a sign.
std::optional<double> Stops(const std::string& text) {
    const size_t space = text.find(' ');
    if (space != std::string::npos) {
        const auto whole = Decimal(text.substr(0, space));
        const auto part = Fraction(text.substr(space + 1));
        // Decimal would accept "1.5" as the whole part, so a point anywhere in the mixed form is
        // refused.
        if (!whole || !part || text.find('.') != std::string::npos) return std::nullopt;
        return *whole + *part;
    }
    if (const auto part = Fraction(text)) return part;
    return Decimal(text);
}

}  // namespace

int TvItemOfTyped(const std::string& typed) {
    std::string text = Lower(typed);
    // Only one trailing mark is removed. The list's own 3"2 keeps its inner mark, which Decimal
    // refuses, so that spelling gives -1 here.
    if (!text.empty() && (text.back() == 's' || text.back() == '"')) text.pop_back();
    std::optional<double> seconds = Fraction(text);
    if (!seconds) seconds = Decimal(text);
    if (!seconds) return kNone;
    return IndexOfValue(kTvSeconds, *seconds);
}

int AvItemOfTyped(const std::string& typed) {
    std::string text = Lower(typed);
    // "f/" is tested before the bare "f"; otherwise "f/2.8" would leave "/2.8", which Decimal
    // refuses.
    if (text.compare(0, 2, "f/") == 0) {
        text.erase(0, 2);
    } else if (!text.empty() && text[0] == 'f') {
        text.erase(0, 1);
    }
    const std::optional<double> fNumber = Decimal(text);
    if (!fNumber) return kNone;
    return IndexOfValue(kAvFNumbers, *fNumber);
}

int CompensationItemOfTyped(const std::string& typed) {
    std::string text = typed;
    int sign = 1;
    // The sign is taken off here because the parsers accept none; a second one, as in "+-1",
    // therefore gives -1.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        text.erase(0, 1);
    }
    const std::optional<double> stops = Stops(text);
    if (!stops) return kNone;
    // "-1 2/3" gives 5 thirds and becomes -5 once the sign is back; "0.7" gives 2.1, which is
    // close enough to 2.
    const double thirds = *stops * 3;
    const double rounded = std::round(thirds);
    // 0.3 and 0.33 are a third; 0.5 is no step of the list.
    if (std::fabs(thirds - rounded) > 0.15) return kNone;
    const int step = sign * static_cast<int>(rounded);
    for (size_t i = 0; i < kCompensationThirds.size(); ++i)
        if (kCompensationThirds[i] == step) return static_cast<int>(i);
    return kNone;
}
