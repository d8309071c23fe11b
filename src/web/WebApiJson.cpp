/*
 * Builds the API's answers by joining strings from the inside out: values become JSON text first,
 * Member puts a quoted name before each, and Object wraps the members in braces. Text goes through
 * JsonQuote and times through JsonTime, so escaping and the null for a zero time are settled in
 * one place. Each public function returns one complete object.
 */
#include "web/WebApiJson.h"

#include <algorithm>
#include <cctype>

#include "web/WebJson.h"

namespace {

// `value` must already be JSON text; it is inserted as it stands, so a plain string has to pass
// through JsonQuote first.
std::string Member(const std::string& name, const std::string& value) {
    return JsonQuote(name) + ":" + value;
}

// Keeps the members in the order given and puts a comma before each but the first; no members give
// "{}".
std::string Object(const std::vector<std::string>& members) {
    std::string out = "{";
    for (size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
    return out + "}";
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

// The part after the last dot: "DSC_0012.JPG" gives "jpg", a name without a dot gives "". The
// lambda takes an unsigned char because tolower is undefined for negative values other than EOF.
std::string LowerExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// "missed: USB connection lost." gives "USB connection lost."; a shot that
// was not missed gives null.
std::string Reason(const std::string& outcome, const std::string& prefix) {
    // Returns JSON text in both cases, the bare word null or a quoted string, so the caller must
    // not quote it again.
    if (outcome.compare(0, prefix.size(), prefix) != 0) return "null";
    size_t from = prefix.size();
    while (from < outcome.size() && outcome[from] == ' ') ++from;
    return JsonQuote(outcome.substr(from));
}

std::string LastPicture(const CWebStatus& status) {
    // An empty name is the mark for no picture yet; the whole member is then null, not an object
    // with empty fields.
    if (status.strLastName.empty()) return "null";
    return Object(
        {Member("day", JsonQuote(status.strLastDay)), Member("name", JsonQuote(status.strLastName)),
         Member("time", JsonTime(status.tLastPicture)),
         Member("url", JsonQuote("/pictures/" + status.strLastDay + "/" + status.strLastName))});
}

// One shot as an object. The brightness callback is asked only when the shot has a file to show
// and a save time; the same two conditions decide whether "picture" is a URL or null.
std::string ShotJson(const std::string& day, const CWebShot& shot, const BrightnessOf& brightness) {
    const std::string shown = ShownPicture(shot);
    std::optional<double> mean;
    if (!shown.empty() && shot.tSaved != 0)
        mean = brightness(shot.strFolder.empty() ? shown : shot.strFolder + "/" + shown);
    // 7 is the length of "missed:".
    const bool missed = shot.strOutcome.compare(0, 7, "missed:") == 0;
    // The outcome "not saved: card full" gives missed false and reason "card full"; "saved"
    // matches neither prefix and gives null.
    const std::string reason =
        missed ? Reason(shot.strOutcome, "missed:") : Reason(shot.strOutcome, "not saved:");
    return Object({Member("shot", std::to_string(shot.nShot)), Member("due", JsonTime(shot.tDue)),
                   Member("released", JsonTime(shot.tReleased)),
                   Member("saved", JsonTime(shot.tSaved)),
                   Member("files", JsonStringArray(shot.files)),
                   Member("outcome", JsonQuote(shot.strOutcome)), Member("missed", Bool(missed)),
                   Member("reason", reason), Member("on_demand", Bool(shot.bOnDemand)),
                   Member("brightness", mean ? JsonNumber(*mean) : "null"),
                   Member("picture", shown.empty() || shot.tSaved == 0
                                         ? "null"
                                         : JsonQuote("/pictures/" + day + "/" + shown))});
}

// The pointer to member picks the channel, so one loop serves all four. The array has 256 entries,
// zeros included, and an entry's index is its level.
std::string Counts(const CHistogram& histogram, int32_t (CHistogram::*count)(int) const) {
    std::string out = "[";
    for (int i = 0; i < 256; ++i) out += (i ? "," : "") + std::to_string((histogram.*count)(i));
    return out + "]";
}

}  // namespace

// The order of the files decides: "a.nef", "a.jpg", "a.thm" gives "a.jpg". The name is returned
// with its case unchanged, since it goes into a path and a URL.
std::string ShownPicture(const CWebShot& shot) {
    for (const std::string& file : shot.files) {
        const std::string extension = LowerExtension(file);
        if (extension == "jpg" || extension == "jpeg" || extension == "thm") return file;
    }
    return {};
}

// Negative values of the free space and the days left mean unknown and become null, while 0 stays
// the number 0.
std::string StatusJson(const CWebStatus& status, int nRefreshSeconds) {
    return Object(
        {Member("time", JsonTime(status.tNow)), Member("state", JsonQuote(status.strState)),
         Member("text", JsonQuote(status.strText)), Member("paused", Bool(status.bPaused)),
         Member("connected", Bool(status.bConnected)),
         Member("connection", JsonQuote(status.strConnection)),
         Member("last_picture", LastPicture(status)),
         Member("next_shot", JsonTime(status.tNextShot)),
         Member("shots_today", std::to_string(status.nShotsToday)),
         Member("missed_today", std::to_string(status.nMissedToday)),
         Member("free_bytes", status.nFreeBytes < 0 ? "null" : std::to_string(status.nFreeBytes)),
         Member("days_left", status.dDaysLeft < 0 ? "null" : JsonNumber(status.dDaysLeft)),
         Member("refresh", std::to_string(nRefreshSeconds))});
}

// Calls `brightness` during this call, at most once a shot, so the time taken depends on how fast
// it answers. A day without shots gives "shots":[] and not null.
std::string ShotsJson(const std::string& day, const std::vector<CWebShot>& shots,
                      const BrightnessOf& brightness, const std::string& movieUrl) {
    std::string list = "[";
    for (size_t i = 0; i < shots.size(); ++i)
        list += (i ? "," : "") + ShotJson(day, shots[i], brightness);
    return Object({Member("date", JsonQuote(day)), Member("shots", list + "]"),
                   Member("movie", movieUrl.empty() ? "null" : JsonQuote(movieUrl))});
}

// A sun event that does not happen has time 0 and becomes null, but its member is still there; a
// day without windows gives an empty array.
std::string PlanJson(const CWebPlan& plan) {
    std::string windows = "[";
    for (size_t i = 0; i < plan.windows.size(); ++i) {
        const CWebPlanWindow& window = plan.windows[i];
        windows += (i ? "," : "") + Object({Member("from", JsonTime(window.tFrom)),
                                            Member("to", JsonTime(window.tTo)),
                                            Member("interval", std::to_string(window.nInterval)),
                                            Member("profile", JsonQuote(window.strProfile))});
    }
    const std::string sun =
        Object({Member("dawn", JsonTime(plan.tDawn)), Member("sunrise", JsonTime(plan.tSunrise)),
                Member("sunset", JsonTime(plan.tSunset)), Member("dusk", JsonTime(plan.tDusk))});
    return Object({Member("date", JsonQuote(plan.strDate)), Member("sun", sun),
                   Member("windows", windows + "]")});
}

std::string HistogramJson(const CHistogram& histogram) {
    return Object({Member("red", Counts(histogram, &CHistogram::RedCount)),
                   Member("green", Counts(histogram, &CHistogram::GreenCount)),
                   Member("blue", Counts(histogram, &CHistogram::BlueCount)),
                   Member("intensity", Counts(histogram, &CHistogram::IntensityCount)),
                   Member("max", std::to_string(histogram.Max()))});
}

std::string ErrorJson(const std::string& message) {
    return Object({Member("error", JsonQuote(message))});
}
