/*
 * Reads one JSON text into a tree of JsonValue by recursive descent. ParseJson first checks the
 * bytes for UTF-8, then CJsonReader walks the text with a single position, m_at: Value looks at
 * the next character and hands over to Object, Array, String or Number, which call Value again for
 * what they hold. A false result travels straight up to ParseJson, which turns it into an empty
 * optional and the error text.
 */
#include "JsonValue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace {

// The reader keeps only a reference to the text, so the text must outlive it.
class CJsonReader {
public:
    explicit CJsonReader(const std::string& text) : m_text(text) {}

    bool Document(JsonValue* value) {
        if (!Value(value)) return false;
        SkipSpace();
        // Only white space may follow the value: "1 2" fails here at offset 2.
        return m_at == m_text.size() || Fail("text after the value");
    }
    std::string Error() const { return m_error; }

private:
    // Keeps the first error, the one nearest the cause, and returns false so that callers can
    // write `return Fail(...)` or `Take(c) || Fail(...)`.
    bool Fail(const std::string& what) {
        if (m_error.empty()) m_error = what + " at offset " + std::to_string(m_at);
        return false;
    }
    void SkipSpace() {
        while (m_at < m_text.size() &&
               std::string(" \t\r\n").find(m_text[m_at]) != std::string::npos)
            ++m_at;
    }
    bool Take(char c) {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Does not look at what follows the word: "nullx" passes here and fails in Document with "text
    // after the value at offset 4".
    bool Word(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0) return false;
        m_at += w.size();
        return true;
    }
    bool String(std::string* out) {
        if (!Take('"')) return Fail("expected a string");
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return Fail("raw control character");
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (m_at >= m_text.size()) break;
            const char e = m_text[m_at++];
            // The two strings run in parallel: the letter n is at index 5 of the first, the line
            // feed at index 5 of the second.
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (const size_t i = simple.find(e); i != std::string::npos) {
                *out += meant[i];
            } else if (e == 'u' && m_at + 4 <= m_text.size()) {
                const std::string hex = m_text.substr(m_at, 4);
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return Fail("bad \\u escape");
                const long code = std::strtol(hex.c_str(), nullptr, 16);
                if (code >= 0x80) return Fail("\\u escape beyond ASCII");
                *out += static_cast<char>(code);
                m_at += 4;
            } else {
                return Fail("bad escape");
            }
        }
        return Fail("unterminated string");
    }
    bool Number(double* out) {
        const size_t start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
        const size_t digits = m_at;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        if (m_at == digits) return Fail("expected a value");
        // "0", "-0" and "0.5" pass, since the count starts after the sign and stops at the point;
        // "01" does not.
        if (m_text[digits] == '0' && m_at - digits > 1) return Fail("leading zero");
        // A fraction and an exponent, each with at least one digit.
        if (m_at < m_text.size() && m_text[m_at] == '.' && !MoreDigits(1))
            return Fail("a point without digits");
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            const size_t sign =
                m_at + 1 < m_text.size() && (m_text[m_at + 1] == '+' || m_text[m_at + 1] == '-')
                    ? 1
                    : 0;
            // For "1e+5" sign is 1, so the e and the plus are skipped before the digits are
            // counted.
            if (!MoreDigits(1 + sign)) return Fail("an exponent without digits");
        }
        *out = std::strtod(m_text.substr(start, m_at - start).c_str(), nullptr);
        return true;
    }
    // Skips `skip` characters and the digits after them; false when there
    // are none.
    bool MoreDigits(size_t skip) {
        size_t at = m_at + skip;
        const size_t first = at;
        while (at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[at]))) ++at;
        // m_at stays where it was, so for "1.x" the error names offset 1, the point.
        if (at == first) return false;
        m_at = at;
        return true;
    }
    bool Value(JsonValue* value) {
        SkipSpace();
        if (m_at >= m_text.size()) return Fail("expected a value");
        const char c = m_text[m_at];
        if (c == '{') return Object(value);
        if (c == '[') return Array(value);
        if (c == '"') {
            value->kind = JsonValue::Kind::kString;
            return String(&value->text);
        }
        if (Word("true") || Word("false")) {
            value->kind = JsonValue::Kind::kBool;
            value->boolean = c == 't';
            return true;
        }
        // kind is already kNull in a fresh value, so there is nothing to set.
        if (Word("null")) return true;
        // Whatever starts no other kind ends up here; without digits Number reports "expected a
        // value".
        value->kind = JsonValue::Kind::kNumber;
        return Number(&value->number);
    }
    bool Array(JsonValue* value) {
        value->kind = JsonValue::Kind::kArray;
        Take('[');
        if (Take(']')) return true;
        // After a comma another value must come: "[1,]" fails at offset 3.
        do {
            value->items.emplace_back();
            if (!Value(&value->items.back())) return false;
        } while (Take(','));
        return Take(']') || Fail("expected , or ]");
    }
    bool Object(JsonValue* value) {
        value->kind = JsonValue::Kind::kObject;
        Take('{');
        if (Take('}')) return true;
        do {
            std::string name;
            if (!String(&name)) return false;
            if (!Take(':')) return Fail("expected :");
            // Must come before members[name] below, which creates the entry.
            if (value->members.count(name) != 0) return Fail("duplicate member " + name);
            if (!Value(&value->members[name])) return false;
            value->names.push_back(name);
        } while (Take(','));
        return Take('}') || Fail("expected , or }");
    }

    const std::string& m_text;
    size_t m_at = 0;
    std::string m_error;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
    // Static, so the returned reference stays valid. It is a null value without members, so a
    // chained lookup adds a failure of its own instead of crashing.
    static const JsonValue kMissing;
    const auto found = members.find(name);
    if (found != members.end()) return found->second;
    ADD_FAILURE() << "no member \"" << name << "\"";
    return kMissing;
}

namespace {

// The offset of the first byte that does not belong to well-formed UTF-8
// (RFC 3629: no overlong forms, surrogates or code points past U+10FFFF),
// or npos.
size_t FirstNonUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks bytes that cannot start a character: 0x80 to 0xBF only continue one, 0xC0
        // and 0xC1 would be overlong, and 0xF5 and up lie past U+10FFFF.
        const size_t length = lead < 0x80   ? 1
                              : lead < 0xC2 ? 0
                              : lead < 0xE0 ? 2
                              : lead < 0xF0 ? 3
                              : lead < 0xF5 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size()) return i;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
        const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
        // These four lead bytes allow only part of the range for the second byte: after E0 and F0
        // a low one is overlong, after ED a high one is a surrogate, after F4 a high one is past
        // U+10FFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return i;
        i += length;
    }
    return std::string::npos;
}

}  // namespace

// The check comes first because the reader copies bytes from 0x80 up into strings unseen.
std::optional<JsonValue> ParseJson(const std::string& text, std::string* error) {
    // JSON text is UTF-8 (RFC 8259, section 8.1).
    if (const size_t bad = FirstNonUtf8(text); bad != std::string::npos) {
        *error = "not UTF-8 at byte " + std::to_string(bad);
        return std::nullopt;
    }
    CJsonReader reader(text);
    JsonValue value;
    if (!reader.Document(&value)) {
        *error = reader.Error();
        return std::nullopt;
    }
    return value;
}
