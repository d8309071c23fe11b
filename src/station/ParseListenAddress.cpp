/*
 * Splits HOST:PORT, checks both halves and fills the address only when both pass; otherwise the
 * error quotes the text.
 */
#include "station/ParseListenAddress.h"

#include <cctype>

namespace {

bool ParsePort(const std::string& text, int* port) {
    // At most five digits keeps std::stoi from overflowing; 99999 still falls to the range check.
    if (text.empty() || text.size() > 5) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *port = std::stoi(text);
    return *port <= 65535;
}

}  // namespace

bool ParseListenAddress(const std::string& text, CListenAddress* address, std::string* error) {
    const std::string expected = "expected HOST:PORT, such as 127.0.0.1:8480 or [::1]:8480";
    // The last colon divides, as an IPv6 host has colons of its own: "[::1]:8480" gives "[::1]"
    // and "8480".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || text.find(' ') != std::string::npos) {
        *error = "\"" + text + "\": " + expected;
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        // Fewer than three characters means empty brackets.
        if (host.size() < 3 || host.back() != ']') {
            *error = "\"" + text + "\": " + expected;
            return false;
        }
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        *error = "\"" + text + "\": an IPv6 address goes in brackets, such as [::1]:8480";
        return false;
    }
    int port = 0;
    if (!ParsePort(text.substr(colon + 1), &port)) {
        *error = "\"" + text + "\": the port must be a number from 0 to 65535";
        return false;
    }
    address->strHost = host;
    address->nPort = port;
    return true;
}
