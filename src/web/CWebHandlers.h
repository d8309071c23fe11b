// What the server answers, route by route, and the rules every request
// passes first (the token where it is needed, the control endpoints'
// same-site and body rules, the headers of every response).
#pragma once

#include <string>

#include "web/CBrightnessCache.h"
#include "web/CLatestPicture.h"
#include "web/CThumbnailCache.h"
#include "web/CWebConfig.h"
#include "web/CWebControlResult.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib
class IWebStation;

class CWebHandlers {
public:
    CWebHandlers(IWebStation& station, const CWebConfig& config, bool bTokenForEveryRequest);

    void Register(httplib::Server& server);

private:
    bool HasToken(const httplib::Request& request) const;
    bool RefuseWithoutToken(const httplib::Request& request, httplib::Response& response) const;
    std::string Today() const;
    // The date parameter, today when absent; empty after answering 400.
    std::string DateParameter(const httplib::Request& request, httplib::Response& response) const;

    void Page(const httplib::Request& request, httplib::Response& response) const;
    void Status(const httplib::Request& request, httplib::Response& response) const;
    void Shots(const httplib::Request& request, httplib::Response& response);
    void Plan(const httplib::Request& request, httplib::Response& response) const;
    void Histogram(const httplib::Request& request, httplib::Response& response);
    void Latest(const httplib::Request& request, httplib::Response& response);
    void Picture(const httplib::Request& request, httplib::Response& response);
    void Movie(const httplib::Request& request, httplib::Response& response) const;
    void Control(const httplib::Request& request, httplib::Response& response,
                 CWebControlResult (IWebStation::*action)());
    void NotFound(httplib::Response& response) const;

    IWebStation& m_station;
    const CWebConfig& m_config;
    const bool m_bTokenForEveryRequest;
    const std::string m_strFolder;
    CLatestPicture m_latest;
    CBrightnessCache m_brightness;
    CThumbnailCache m_thumbnails;
};
