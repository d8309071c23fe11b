/*
 * Carries a station's snapshot into two forms and back from one of them. StationStatusJson writes
 * a flat JSON object, ParseStationStatus reads that same object through CFlatJson, and
 * StationStatusText makes lines for a person that are not read back here. The writer and the
 * reader share no table of keys, so a key changed in one must change in the other. Values that
 * stand for "none" in the struct (time 0, an empty text, a negative amount) go out as null, and
 * the reader leaves the struct's default in place for them.
 */
#include "station/CStationStatus.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "timelapse/RecordTime.h"

namespace {

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminator need 7 of these 8 bytes; the branch admits only
            // values from 0 to 31, so %04x gives exactly four digits.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Time 0 means "none" throughout the snapshot, so it must not be formatted as a date in 1970.
std::string TimeOrNull(std::time_t t) {
    return t == 0 ? "null" : Quoted(FormatRecordTime(t));
}

std::string TextOrNull(const std::string& text) {
    return text.empty() ? "null" : Quoted(text);
}

std::string Bool(bool value) {
    return value ? "true" : "false";
}

// A flat JSON object of our own writing, read back key by key: values are
// strings, numbers, true, false or null.
class CFlatJson {
public:
    explicit CFlatJson(const std::string& text) : m_text(text) {}

    // Reads the text in one pass from m_at and returns at the closing brace, so whatever follows
    // it, such as a final newline, is not looked at. Meant to be called once per object, before
    // Find.
    bool Parse() {
        Blanks();
        if (!Take('{')) return false;
        Blanks();
        // An empty object is valid and leaves no entries; the loop below expects a key straight
        // away and would refuse it.
        if (Take('}')) return true;
        for (;;) {
            std::string key, value;
            bool isString = false;
            Blanks();
            if (!String(&key)) return false;
            Blanks();
            if (!Take(':')) return false;
            Blanks();
            if (Peek() == '"') {
                if (!String(&value)) return false;
                isString = true;
            } else {
                // A bare value runs up to a comma, a closing brace or a space and is kept as raw
                // text, so "412" stays three characters until ParseStationStatus converts it.
                while (m_at < m_text.size() && m_text[m_at] != ',' && m_text[m_at] != '}' &&
                       m_text[m_at] != ' ')
                    value += m_text[m_at++];
            }
            // isString is kept because the quotes are gone by now, and Find must still tell a text
            // that reads null from the bare word null.
            m_values.push_back({key, value, isString});
            Blanks();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }
    // Gives nullptr both for an absent key and for a bare null, so callers treat the two alike. A
    // key given twice yields its first value. The pointer leads into m_values and is good only
    // while this object lives.
    const std::string* Find(const std::string& key) const {
        for (const auto& entry : m_values)
            if (entry.key == key)
                return entry.value == "null" && !entry.isString ? nullptr : &entry.value;
        return nullptr;
    }

private:
    struct CEntry {
        std::string key, value;
        bool isString;
    };
    // Gives '\0' at the end of the text, so Take fails there by itself for the punctuation Parse
    // asks for.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++m_at;
        return true;
    }
    void Blanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n')) ++m_at;
    }
    // Reads a quoted string and appends it to out, which is why Parse passes fresh, empty strings.
    // Returns false when the text ends before the closing quote.
    bool String(std::string* out) {
        if (!Take('"')) return false;
        while (m_at < m_text.size()) {
            char c = m_text[m_at++];
            if (c == '"') return true;
            if (c == '\\') {
                if (m_at >= m_text.size()) return false;
                c = m_text[m_at++];
                if (c == 'u') {
                    if (m_at + 4 > m_text.size()) return false;
                    c = char(std::strtol(m_text.substr(m_at, 4).c_str(), nullptr, 16));
                    m_at += 4;
                }
            }
            *out += c;
        }
        return false;
    }

    // A reference, not a copy: the string given to the constructor must outlive this object.
    const std::string& m_text;
    size_t m_at = 0;
    std::vector<CEntry> m_values;
};

}  // namespace

std::string StationStatusJson(const CStationStatus& s) {
    // Stays "null" while dDaysLeft is negative. Otherwise one decimal is kept, so 12.34 is written
    // as 12.3 and is also read back as 12.3.
    char daysLeft[32] = "null";
    if (s.dDaysLeft >= 0) std::snprintf(daysLeft, sizeof daysLeft, "%.1f", s.dDaysLeft);
    return "{\"station\": " + Quoted(s.strStation) + ", \"pid\": " + std::to_string(s.nPid) +
           ", \"running\": " + Bool(s.bRunning) + ", \"paused\": " + Bool(s.bPaused) +
           ", \"started\": " + TimeOrNull(s.tStarted) + ", \"updated\": " + TimeOrNull(s.tUpdated) +
           ", \"connected\": " + Bool(s.bConnected) +
           ", \"connection\": " + Quoted(s.strConnection) +
           ", \"camera\": " + TextOrNull(s.strCamera) +
           ", \"last_picture\": " + TextOrNull(s.strLastPicture) +
           ", \"last_picture_time\": " + TimeOrNull(s.tLastPicture) +
           ", \"next_shot\": " + TimeOrNull(s.tNextShot) +
           ", \"window\": " + (s.nWindow > 0 ? std::to_string(s.nWindow) : "null") +
           ", \"shots_today\": " + std::to_string(s.nShotsToday) +
           ", \"missed_today\": " + std::to_string(s.nMissedToday) +
           ", \"free_bytes\": " + (s.nFreeBytes >= 0 ? std::to_string(s.nFreeBytes) : "null") +
           ", \"keep_free_bytes\": " + std::to_string(s.nKeepFreeBytes) +
           ", \"days_left\": " + daysLeft + ", \"storage\": " + TextOrNull(s.strStorage) +
           ", \"record\": " + TextOrNull(s.strRecord) +
           ", \"record_error\": " + TextOrNull(s.strRecordError) +
           ", \"token_file\": " + TextOrNull(s.strTokenFile) + "}";
}

// Unlike the JSON, this shows the pid only when it is above 0, and takes the camera line from
// strConnection, not strCamera.
std::string StationStatusText(const CStationStatus& s) {
    auto time = [](std::time_t t) { return t == 0 ? std::string("none") : FormatRecordTime(t); };
    std::string text = "Station: " + s.strStation + "\n";
    // bPaused counts only while bRunning is set; a stopped station reads "stopped" even if the
    // pause flag is still on.
    text += std::string("State: ") + (s.bRunning ? (s.bPaused ? "paused" : "running") : "stopped") +
            (s.nPid > 0 ? " (pid " + std::to_string(s.nPid) + ")" : "") + "\n";
    text += "Camera: " + s.strConnection + "\n";
    text += "Last picture: " +
            (s.strLastPicture.empty() ? std::string("none")
                                      : s.strLastPicture + " at " + time(s.tLastPicture)) +
            "\n";
    text += "Next shot: " + time(s.tNextShot) +
            (s.nWindow > 0 ? " (window " + std::to_string(s.nWindow) + " in force)" : "") + "\n";
    text += "Today: " + std::to_string(s.nShotsToday) + " shots, " +
            std::to_string(s.nMissedToday) + " missed\n";
    // Three outcomes: unknown for negative free bytes, megabytes alone while there is no daily
    // rate, and both when the rate is known. One MB is 1024 * 1024 bytes, so 1572864000 bytes show
    // as 1500.0 MB.
    char free[96] = "Free space: unknown";
    if (s.nFreeBytes >= 0) {
        if (s.dDaysLeft >= 0)
            std::snprintf(free, sizeof free, "Free space: %.1f MB, %.1f days at today's rate",
                          double(s.nFreeBytes) / (1024.0 * 1024.0), s.dDaysLeft);
        else
            std::snprintf(free, sizeof free, "Free space: %.1f MB",
                          double(s.nFreeBytes) / (1024.0 * 1024.0));
    }
    text += std::string(free) + "\n";
    // These three lines appear only when there is something to tell, so the number of lines
    // varies.
    if (!s.strStorage.empty()) text += "Storage: " + s.strStorage + "\n";
    if (!s.strRecord.empty()) text += "Record: " + s.strRecord + "\n";
    if (!s.strRecordError.empty()) text += "Record error: " + s.strRecordError + "\n";
    return text;
}

// Leaves *s untouched when the text does not parse. After a successful parse the whole struct is
// reset first, so nothing of an earlier snapshot survives under a key that is absent or null.
bool ParseStationStatus(const std::string& json, CStationStatus* s) {
    CFlatJson object(json);
    if (!object.Parse()) return false;
    *s = CStationStatus{};
    auto text = [&](const char* key, std::string* out) {
        if (const std::string* v = object.Find(key)) *out = *v;
    };
    auto time = [&](const char* key, std::time_t* out) {
        if (const std::string* v = object.Find(key)) ParseRecordTime(*v, out);
    };
    // Anything but the word true, including an absent key or null, reads as false.
    auto flag = [&](const char* key) {
        const std::string* v = object.Find(key);
        return v && *v == "true";
    };
    // The second argument stands in for an absent key or a null. A value that does not start with
    // a number gives 0, as strtoll does.
    auto number = [&](const char* key, long long otherwise) {
        const std::string* v = object.Find(key);
        return v ? std::strtoll(v->c_str(), nullptr, 10) : otherwise;
    };
    text("station", &s->strStation);
    s->nPid = long(number("pid", 0));
    s->bRunning = flag("running");
    s->bPaused = flag("paused");
    time("started", &s->tStarted);
    time("updated", &s->tUpdated);
    s->bConnected = flag("connected");
    text("connection", &s->strConnection);
    text("camera", &s->strCamera);
    text("last_picture", &s->strLastPicture);
    time("last_picture_time", &s->tLastPicture);
    time("next_shot", &s->tNextShot);
    // The writer puts null for window 0, and the 0 here turns it back into "outside every window".
    s->nWindow = int(number("window", 0));
    s->nShotsToday = int(number("shots_today", 0));
    s->nMissedToday = int(number("missed_today", 0));
    // -1 restores the unknown amount that was written as null; 0 would claim a full disk.
    s->nFreeBytes = number("free_bytes", -1);
    s->nKeepFreeBytes = number("keep_free_bytes", 0);
    // With null the reset value of -1 stays, which means no rate yet.
    if (const std::string* v = object.Find("days_left"))
        s->dDaysLeft = std::strtod(v->c_str(), nullptr);
    text("storage", &s->strStorage);
    text("record", &s->strRecord);
    text("record_error", &s->strRecordError);
    text("token_file", &s->strTokenFile);
    return true;
}
