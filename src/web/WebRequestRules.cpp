/*
 * Decides from header texts alone whether a host is loopback and whether a control request may
 * steer. Values are trimmed and lowercased before they are compared, and numeric addresses are
 * parsed by inet_pton, so no name is ever looked up.
 */
#include "web/WebRequestRules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The host and port of an Origin ("http://host:port"); empty when it is not
// an http origin.
std::string OriginAuthority(const std::string& origin) {
    static const std::string kScheme = "http://";
    const std::string lower = Lower(origin);
    // Any other scheme, and the "null" a browser sends for an opaque origin, yields empty, which
    // CheckControlRequest refuses.
    if (lower.compare(0, kScheme.size(), kScheme) != 0) return {};
    return lower.substr(kScheme.size());
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    std::string bare = host;
    // inet_pton takes no brackets, so "[::1]" is reduced to "::1".
    if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
        bare = bare.substr(1, bare.size() - 2);
    if (Lower(bare) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool IsLoopbackHostHeader(const std::string& hostHeader) {
    const std::string host = Trim(hostHeader);
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        return close != std::string::npos && IsLoopbackHost(host.substr(0, close + 1));
    }
    // Without a colon, find gives npos and substr keeps the whole text. An IPv6 address without
    // brackets is cut at its first colon, so "::1" becomes empty and is refused.
    return IsLoopbackHost(host.substr(0, host.find(':')));
}

EControlRefusal CheckControlRequest(const CControlRequestHeaders& headers) {
    const std::string site = Lower(Trim(headers.strFetchSite));
    // "none" marks a request the user started, such as a typed address; "same-site" is refused
    // too, as it covers other hosts and ports.
    if (!site.empty() && site != "same-origin" && site != "none")
        return EControlRefusal::kCrossSite;
    if (!headers.strOrigin.empty() &&
        (OriginAuthority(headers.strOrigin).empty() ||
         OriginAuthority(headers.strOrigin) != Lower(Trim(headers.strHost))))
        return EControlRefusal::kCrossSite;
    const std::string type = Lower(Trim(headers.strContentType));
    // Parameters are dropped: "application/json; charset=utf-8" compares as "application/json". A
    // missing type passes.
    const std::string mediaType = Trim(type.substr(0, type.find(';')));
    if (!mediaType.empty() && mediaType != "application/json") return EControlRefusal::kContentType;
    return EControlRefusal::kNone;
}
