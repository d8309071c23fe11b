// The `listen` value of the station file's [web] table: "HOST:PORT", with an
// IPv6 address in brackets ("[::1]:8480").
#pragma once

#include <string>

struct CListenAddress {
    std::string strHost;
    int nPort = 0;
};

// False, with `error` saying what is wrong, for a value without a host, a
// port of 0..65535 (0 only where the caller allows it), or with spaces.
bool ParseListenAddress(const std::string& text, CListenAddress* address, std::string* error);
