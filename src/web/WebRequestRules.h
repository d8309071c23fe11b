// The rules a request must pass before it is served: who may ask (the
// token) and, for the control endpoints, that a browser sent it from the
// station's own page and not from a form on another site.
#pragma once

#include <string>

// True for an address that only this machine can reach: 127.0.0.0/8, ::1,
// "localhost". Any other (0.0.0.0 and :: included) is reachable from others.
bool IsLoopbackHost(const std::string& host);

// The host of a Host header ("127.0.0.1:8480", "[::1]:8480", "localhost")
// is a loopback one. A page of another site that has its own name resolve
// to 127.0.0.1 (DNS rebinding) sends its own name here, so a station that
// listens on loopback, where watching needs no token, answers only to
// loopback names.
bool IsLoopbackHostHeader(const std::string& hostHeader);

// What a control request carries that decides whether it may steer.
struct CControlRequestHeaders {
    std::string strOrigin;       // Origin, empty when absent
    std::string strHost;         // Host
    std::string strFetchSite;    // Sec-Fetch-Site, empty when absent
    std::string strContentType;  // Content-Type, empty when absent
};

enum class EControlRefusal {
    kNone,
    kCrossSite,    // from a page of another origin: 403
    kContentType,  // a form's or another non-JSON body: 415
};

// A browser marks every request with where it comes from; a request from
// another site, or one whose body a plain HTML form could have sent, is
// refused. Programs that send no Origin and no Sec-Fetch-Site pass.
EControlRefusal CheckControlRequest(const CControlRequestHeaders& headers);
