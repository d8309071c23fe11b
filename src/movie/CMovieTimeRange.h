// The --from and --to bounds of a movie, both inclusive.
#pragma once

#include <ctime>
#include <string>

class CMovieTimeRange {
public:
    // False, with `error`, for a bound that is neither a date and time, a
    // date nor a time of day (see CMovieRequest). Empty texts bound nothing.
    bool Parse(const std::string& from, const std::string& to, std::string* error);

    bool Bounded() const { return m_from.kind != Kind::kNone || m_to.kind != Kind::kNone; }
    // Whether a picture taken at `t` (local time for a time of day) is in.
    bool Contains(std::time_t t) const;

private:
    enum class Kind { kNone, kInstant, kTimeOfDay };
    struct Bound {
        Kind kind = Kind::kNone;
        std::time_t instant = 0;
        int secondOfDay = 0;
    };
    static bool ParseBound(const std::string& text, Bound* bound);
    static int Compare(std::time_t t, const Bound& bound);

    Bound m_from;
    Bound m_to;
};
