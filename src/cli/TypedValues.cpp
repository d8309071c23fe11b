/*
 * Finds the list item that a typed value stands for. Shutter speeds and apertures are parsed to
 * numbers and compared with the number each item stands for; compensations are rounded to thirds
 * of a stop, written out in the list's spelling and compared as text. The three public functions
 * return the index of the first match, or -1 when the text cannot be read or no item fits.
 */
#include "cli/TypedValues.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kNone = -1;

// A plain decimal number ("8", "2.5", ".5"), nothing before or after it.
std::optional<double> Decimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    bool digit = false, dot = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone ".", which passes the loop without any digit.
    if (!digit) return std::nullopt;
    // The loop has already kept out signs, exponents and words such as "inf", which strtod would
    // accept.
    return std::strtod(text.c_str(), nullptr);
}

// "N/D" with whole numbers, D not 0.
std::optional<double> Fraction(const std::string& text) {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    // Splitting at the first slash makes "1/2/3" fail, since "2/3" is not a decimal number.
    const auto numerator = Decimal(text.substr(0, slash));
    const auto denominator = Decimal(text.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0) return std::nullopt;
    return *numerator / *denominator;
}

// The tolerance is relative, so short and long times are treated alike. It only absorbs
// floating-point error: 0.008 matches 1/125, but 0.33 does not match 1/3. Zero matches only zero.
bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::fmax(std::fabs(a), std::fabs(b));
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Seconds of a Tv item: 8" is 8 s, 2"5 is 2.5 s, 1/250 is 1/250 s; Auto has none.
std::optional<double> TvItemSeconds(std::string_view item) {
    const std::string text(item);
    const size_t mark = text.find('"');
    if (mark == std::string::npos) return Fraction(text);
    const std::string whole = text.substr(0, mark);
    const std::string tenths = text.substr(mark + 1);
    const auto seconds = Decimal(whole);
    if (!seconds) return std::nullopt;
    if (tenths.empty()) return *seconds;
    const auto rest = Decimal(tenths);
    // The digit after the mark counts tenths: 2"5 gives 2 + 5 / 10 = 2.5.
    return rest ? std::optional<double>(*seconds + *rest / 10) : std::nullopt;
}

// Items for which valueOf gives nothing, such as Auto, are passed over.
template <typename ValueOf>
int ItemWithValue(std::span<const std::string_view> items, double value, ValueOf valueOf) {
    for (size_t i = 0; i < items.size(); ++i) {
        const std::optional<double> itemValue = valueOf(items[i]);
        if (itemValue && Near(*itemValue, value)) return static_cast<int>(i);
    }
    return kNone;
}

// The item text of a compensation of `thirds` thirds of a stop: 0, +1/3,
// -1 2/3, +2.
std::string CompensationText(int thirds) {
    if (thirds == 0) return "0";
    // Working on the size keeps the sign out of the division: -5 gives 5 / 3 = 1 and 5 % 3 = 2,
    // hence "-1 2/3". The space appears only when both parts do.
    const int size = std::abs(thirds);
    std::string text = thirds < 0 ? "-" : "+";
    if (size / 3 > 0) text += std::to_string(size / 3);
    if (size / 3 > 0 && size % 3 > 0) text += ' ';
    if (size % 3 > 0) text += std::to_string(size % 3) + "/3";
    return text;
}

// Stops written as "1", "0.3", "1/3" or "1 2/3", without a sign.
std::optional<double> Stops(const std::string& text) {
    const size_t space = text.find(' ');
    if (space != std::string::npos) {
        const auto whole = Decimal(text.substr(0, space));
        const auto part = Fraction(text.substr(space + 1));
        // A mixed number must be whole apart from its fraction, so "1.5 1/3" is refused.
        if (!whole || !part || text.find('.') != std::string::npos) return std::nullopt;
        return *whole + *part;
    }
    if (const auto part = Fraction(text)) return part;
    return Decimal(text);
}

}  // namespace

int TvItemOfTyped(std::span<const std::string_view> items, const std::string& typed) {
    std::string text = Lower(typed);
    // One unit mark is dropped, so 8s and 8" both read as 8. Lowering the case first lets a
    // capital S through as well.
    if (!text.empty() && (text.back() == 's' || text.back() == '"')) text.pop_back();
    const std::optional<double> seconds = Fraction(text) ? Fraction(text) : Decimal(text);
    if (!seconds) return kNone;
    return ItemWithValue(items, *seconds, TvItemSeconds);
}

int AvItemOfTyped(std::span<const std::string_view> items, const std::string& typed) {
    std::string text = Lower(typed);
    // The longer prefix is tested first; otherwise "f/8" would lose only its "f" and "/8" is no
    // number.
    if (text.compare(0, 2, "f/") == 0) {
        text.erase(0, 2);
    } else if (!text.empty() && text[0] == 'f') {
        text.erase(0, 1);
    }
    const std::optional<double> fNumber = Decimal(text);
    if (!fNumber) return kNone;
    return ItemWithValue(items, *fNumber,
                         [](std::string_view item) { return Decimal(std::string(item)); });
}

int CompensationItemOfTyped(std::span<const std::string_view> items, const std::string& typed) {
    std::string text = typed;
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // The sign is kept apart because Stops reads unsigned text; in "-1 2/3" it has to apply to
        // the whole sum.
        sign = text[0] == '-' ? -1 : 1;
        text.erase(0, 1);
    }
    const std::optional<double> stops = Stops(text);
    if (!stops) return kNone;
    const double thirds = *stops * 3;
    // For 0.3, 0.9 thirds round to 1, off by 0.1, which is accepted; for 0.5, 1.5 round to 2, off
    // by 0.5, which is not.
    const double rounded = std::round(thirds);
    // 0.3 and 0.33 are a third; 0.5 is no step of the list.
    if (std::fabs(thirds - rounded) > 0.15) return kNone;
    // Compared as text, so CompensationText must spell values exactly as the list does. A typed
    // "1.3" becomes 4 thirds and then "+1 1/3"; "-0" becomes "0".
    const std::string item = CompensationText(sign * static_cast<int>(rounded));
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item) return static_cast<int>(i);
    return kNone;
}
