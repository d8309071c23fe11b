// The text form of a hive (data/machine-hive.txt documents it):
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\Path\To\Key]
//   "name"="text"          REG_SZ; \" and \\ escape a quote and a backslash
//   "name"=dword:0000000a  REG_DWORD, one to eight hex digits
//   "name"=hex:01,02,ff    REG_BINARY, comma-separated bytes (may be empty)
//   @="text"               the key's default value
//
// The whole text is parsed before anything is written, so a syntax error
// leaves the hive as it was; the writes then go in one transaction.
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/RegHive.h"
#include "platform/Registry.h"

namespace platform {

namespace {

// One accepted line of the text, as Parse hands it to Apply. A [key] line leaves bIsValue false
// and carries only strKey; a value line also fills the name, type and raw bytes. An empty strName
// is the key's default value.
struct CHiveLine {
    std::string strKey;  // path below the root
    bool bIsValue = false;
    std::string strName;
    uint32_t nType = REG_NONE;
    std::vector<uint8_t> data;
};

// Because isspace also matches '\r', text with CRLF line ends parses the same as text with LF
// alone.
std::string Trimmed(const std::string& line) {
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(line[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    return line.substr(begin, end - begin);
}

// Reads a quoted text at `pos` (on the opening quote); `pos` ends after the
// closing quote.
bool ReadQuoted(const std::string& line, size_t& pos, std::string* text) {
    if (pos >= line.size() || line[pos] != '"') return false;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            c = line[pos];
            if (c != '"' && c != '\\') return false;
        }
        *text += c;
    }
    // The line ended before a closing quote. *text may hold a partial result by now.
    return false;
}

// Appends the number as four bytes, lowest first, whatever machine runs this: 0000000a becomes 0a
// 00 00 00.
bool ReadDword(const std::string& digits, std::vector<uint8_t>* data) {
    // Eight hex digits are exactly 32 bits, so the cast below loses nothing. The digit check that
    // follows keeps out signs, blanks and an 0x prefix, which strtoul would accept.
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const auto value = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    for (int i = 0; i < 4; ++i) data->push_back(static_cast<uint8_t>(value >> (8 * i)));
    return true;
}

bool ReadHexBytes(const std::string& list, std::vector<uint8_t>* data) {
    // "hex:" with nothing after it is a valid value of zero bytes; the loop would reject it as an
    // empty item.
    if (list.empty()) return true;
    size_t start = 0;
    // The bound includes list.size() so that a trailing comma is caught: for "01,02," the third
    // pass starts at 6, gets an empty item and fails. After the last item start is size + 1, which
    // ends the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string byte = Trimmed(list.substr(start, comma - start));
        if (byte.size() != 2 || !std::isxdigit(static_cast<unsigned char>(byte[0])) ||
            !std::isxdigit(static_cast<unsigned char>(byte[1])))
            return false;
        data->push_back(static_cast<uint8_t>(std::strtoul(byte.c_str(), nullptr, 16)));
        start = comma + 1;
    }
    return true;
}

// What follows a value's data: nothing, or a comment.
bool OnlyCommentLeft(const std::string& rest) {
    const std::string trimmed = Trimmed(rest);
    return trimmed.empty() || trimmed[0] == ';';
}

bool ParseData(const std::string& text, CHiveLine* line) {
    // Quoted text is handled before the search for a comment, since a ';' between the quotes
    // belongs to the value.
    if (!text.empty() && text[0] == '"') {
        size_t pos = 0;
        std::string value;
        if (!ReadQuoted(text, pos, &value) || !OnlyCommentLeft(text.substr(pos))) return false;
        line->nType = REG_SZ;
        line->data.assign(value.begin(), value.end());
        // The terminating zero is part of the stored data, so "text" is kept as five bytes.
        line->data.push_back(0);
        return true;
    }
    // Without a ';' find gives npos, and substr then takes the whole text.
    const size_t comment = text.find(';');
    const std::string data = Trimmed(text.substr(0, comment));
    if (data.rfind("dword:", 0) == 0) {
        line->nType = REG_DWORD;
        return ReadDword(data.substr(6), &line->data);
    }
    if (data.rfind("hex:", 0) == 0) {
        line->nType = REG_BINARY;
        return ReadHexBytes(data.substr(4), &line->data);
    }
    return false;
}

// text must not be empty, as its first character is read at once; Parse skips blank lines before
// calling.
bool ParseValue(const std::string& text, CHiveLine* line, std::string* why) {
    size_t pos = 0;
    if (text[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(text, pos, &line->strName)) {
        *why = "a value line is \"name\"=data or @=data";
        return false;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size() || text[pos] != '=') {
        *why = "'=' expected after the value name";
        return false;
    }
    const std::string data = Trimmed(text.substr(pos + 1));
    if (!ParseData(data, line)) {
        *why = "data must be \"text\", dword:<hex> or hex:<bytes>";
        return false;
    }
    line->bIsValue = true;
    return true;
}

bool ParseSection(const std::string& text, const std::string& rootName, std::string* key,
                  std::string* why) {
    // The closing bracket must end the line, so a comment after it is an error here, unlike after
    // a value. Having both brackets also means at least two characters, which keeps size() - 2
    // below from wrapping.
    if (text.back() != ']') {
        *why = "a key line is [" + rootName + "\\Path]";
        return false;
    }
    const std::string path = text.substr(1, text.size() - 2);
    // The root name is compared without case and then cut off: [hkey_local_machine\Software\X]
    // gives Software\X, and the root alone gives an empty path.
    const std::string root = path.substr(0, path.find('\\'));
    if (RegFoldCase(root) != RegFoldCase(rootName)) {
        *why = "key outside " + rootName;
        return false;
    }
    *key = root.size() < path.size() ? path.substr(root.size() + 1) : std::string();
    return true;
}

bool Parse(const std::string& text, const std::string& rootName, std::vector<CHiveLine>* lines,
           std::string* error) {
    std::string key;
    bool inSection = false;
    size_t start = 0;
    // Blank and comment lines are counted too, as continue still runs ++number, so an error names
    // the line as an editor shows it.
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        std::string why;
        CHiveLine parsed;
        bool ok = true;
        if (line[0] == '[') {
            ok = ParseSection(line, rootName, &key, &why);
            inSection = ok;
        } else if (!inSection) {
            ok = false;
            why = "value before the first [key] line";
        } else {
            ok = ParseValue(line, &parsed, &why);
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        parsed.strKey = key;
        // Key lines are kept as well as values, so a section without values still creates its key.
        lines->push_back(parsed);
    }
    return true;
}

// Runs through the lines in order and stops at the first failure, rolling back what earlier lines
// wrote.
long Apply(HKEY root, const std::vector<CHiveLine>& lines) {
    CRegTransaction transaction(root);
    for (const CHiveLine& line : lines) {
        HKEY key = nullptr;
        long status = RegCreateKeyEx(root, line.strKey.c_str(), KEY_ALL_ACCESS, &key);
        if (status == ERROR_SUCCESS && line.bIsValue)
            status = RegSetValueEx(key, line.strName.c_str(), line.nType, line.data.data(),
                                   static_cast<uint32_t>(line.data.size()));
        // The key is closed before the status is looked at, so a failed value write does not leak
        // the handle.
        if (key) RegCloseKey(key);
        if (status != ERROR_SUCCESS) {
            transaction.Rollback();
            return status;
        }
    }
    return transaction.Commit();
}

}  // namespace

// Any root other than HKEY_LOCAL_MACHINE is taken as the current user's, and the text's key lines
// must name that same root. error may be null.
bool ImportHiveText(HKEY root, const std::string& text, std::string* error) {
    const std::string rootName =
        root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    std::vector<CHiveLine> lines;
    if (!Parse(text, rootName, &lines, error)) return false;
    const long status = Apply(root, lines);
    if (status != ERROR_SUCCESS) {
        if (error) *error = "cannot write the hive (error " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace platform
