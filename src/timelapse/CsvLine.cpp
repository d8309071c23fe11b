/*
 * Writes and reads one CSV record, with quoting that lets commas, quotes and line breaks survive
 * the round trip.
 */
#include "timelapse/CsvLine.h"

namespace {

std::string Quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string JoinCsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += Quoted(fields[i]);
    }
    return line;
}

bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields) {
    // Starts with one empty field, so back() is valid at once and an empty line gives one empty
    // field.
    fields->assign(1, std::string());
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields->back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields->back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields->emplace_back();
        } else if (c != '\r') {
            fields->back() += c;
        }
    }
    return !quoted;
}
