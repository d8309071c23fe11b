/*
 * Parse turns each bound's text into one of two kinds, a fixed instant or a second of the day,
 * with an empty text as no bound. Contains then compares a picture's time with each bound in that
 * bound's own terms, so the two kinds can be mixed. Times of day are judged in local time.
 */
#include "movie/CMovieTimeRange.h"

#include <cstdio>
#include <tuple>

#include "movie/ReadPictureTime.h"
#include "timelapse/RecordTime.h"

namespace {

bool Whole(const std::string& text, int used) {
    // sscanf stops quietly at text it does not want, so the count from %n must reach the end:
    // "06:30x" uses 5 of 6 characters and fails.
    return used > 0 && size_t(used) == text.size();
}

bool ClockValid(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// "HH:MM" or "HH:MM:SS".
bool ParseClock(const std::string& text, int* secondOfDay) {
    int hour = 0, minute = 0, second = 0, used = 0;
    const bool withSeconds =
        std::sscanf(text.c_str(), "%2d:%2d:%2d%n", &hour, &minute, &second, &used) == 3 &&
        Whole(text, used);
    if (!withSeconds) {
        // The first attempt may have filled these in part. "06:30:1x" reads a second of 1 and
        // fails, then fails here as well, with 5 of 8 characters used.
        second = 0;
        used = 0;
        if (std::sscanf(text.c_str(), "%2d:%2d%n", &hour, &minute, &used) != 2 ||
            !Whole(text, used))
            return false;
    }
    if (!ClockValid(hour, minute, second)) return false;
    *secondOfDay = (hour * 60 + minute) * 60 + second;
    return true;
}

// "YYYY-MM-DD", then nothing, or "T" or " " and a clock; local time.
bool ParseLocal(const std::string& text, std::time_t* t) {
    int year = 0, month = 0, day = 0, used = 0;
    // Ten characters used means that month and day have two digits each; "2026-1-5" uses 8 and is
    // refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    int secondOfDay = 0;
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != ' ') return false;
        if (!ParseClock(text.substr(11), &secondOfDay)) return false;
    }
    // The clock is split again: 06:30:15 is 23415 seconds, which gives 6, 30 and 15.
    return MakeLocalTime(year, month, day, secondOfDay / 3600, secondOfDay / 60 % 60,
                         secondOfDay % 60, t);
}

int SecondOfDay(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
}

}  // namespace

bool CMovieTimeRange::ParseBound(const std::string& text, Bound* bound) {
    *bound = Bound{};
    if (text.empty()) return true;
    // A date cannot pass as a clock, since a colon must follow its first two digits at most.
    if (ParseClock(text, &bound->secondOfDay)) {
        bound->kind = Kind::kTimeOfDay;
        return true;
    }
    if (ParseRecordTime(text, &bound->instant) || ParseLocal(text, &bound->instant)) {
        bound->kind = Kind::kInstant;
        return true;
    }
    return false;
}

bool CMovieTimeRange::Parse(const std::string& from, const std::string& to, std::string* error) {
    // The tuples point to the members, so ParseBound fills them directly; when --to fails, m_from
    // is already set.
    for (const auto& [text, bound, option] :
         {std::tuple{from, &m_from, "--from"}, std::tuple{to, &m_to, "--to"}}) {
        if (ParseBound(text, bound)) continue;
        *error = std::string(option) + " " + text +
                 ": not a time (YYYY-MM-DD, YYYY-MM-DDTHH:MM[:SS] or HH:MM[:SS])";
        return false;
    }
    return true;
}

int CMovieTimeRange::Compare(std::time_t t, const Bound& bound) {
    if (bound.kind == Kind::kInstant) return t < bound.instant ? -1 : t > bound.instant ? 1 : 0;
    const int second = SecondOfDay(t);
    return second < bound.secondOfDay ? -1 : second > bound.secondOfDay ? 1 : 0;
}

// With both bounds times of day and from the later one, either test is enough. For 22:00 to 04:00
// (79200 and 14400), 23:30 is 84600 and in, 03:00 is 10800 and in, 12:00 is 43200 and out.
bool CMovieTimeRange::Contains(std::time_t t) const {
    // From 22:00 to 04:00 is a night, across midnight.
    if (m_from.kind == Kind::kTimeOfDay && m_to.kind == Kind::kTimeOfDay &&
        m_from.secondOfDay > m_to.secondOfDay)
        return Compare(t, m_from) >= 0 || Compare(t, m_to) <= 0;
    // Equality passes on both sides, to the second: a --to of 06:30 takes in 06:30:00 but not
    // 06:30:01.
    if (m_from.kind != Kind::kNone && Compare(t, m_from) < 0) return false;
    if (m_to.kind != Kind::kNone && Compare(t, m_to) > 0) return false;
    return true;
}
