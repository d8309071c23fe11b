/*
 * Turns HTTP requests into calls on IWebStation and the results into JSON, picture bytes or a
 * streamed movie. Register wires it up: a pre-routing check sees a request first and may answer
 * it, the routes hand the rest to the methods below, and the error handler gives a body to errors
 * that have none. RefuseWithoutToken and DateParameter write their refusals into the response
 * themselves, so their callers must stop there. Picture and movie files are opened by the relative
 * paths the station returns, not by text from the URL.
 */
#include "web/CWebHandlers.h"

#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "platform/CHostFileDescriptor.h"
#include "web/IWebStation.h"
#include "web/OpenBeneath.h"
#include "web/WebApiJson.h"
#include "web/WebJson.h"
#include "web/WebNames.h"
#include "web/WebPage.h"
#include "web/WebRequestRules.h"
#include "web/WebToken.h"

namespace {

// 64 << 20 is 64 x 1,048,576 = 67,108,864 bytes, the limit handed to ReadWholeFile for a full
// picture.
constexpr size_t kMaxPictureBytes = size_t{64} << 20;
const char* const kJson = "application/json";
const char* const kNoStore = "no-store";
// A picture is never overwritten under its name; it may be removed when
// the station makes room, so a cached copy is kept for a day at most.
const char* const kPictureCache = "private, max-age=86400";

void Answer(httplib::Response& response, int status, const std::string& body, const char* type,
            const char* cache) {
    response.status = status;
    response.set_content(body, type);
    response.set_header("Cache-Control", cache);
}

// Errors are marked no-store, so a 404 for something that appears later is not repeated from a
// browser's cache.
void AnswerError(httplib::Response& response, int status, const std::string& message) {
    Answer(response, status, ErrorJson(message), kJson, kNoStore);
}

// Goes by the text after the last dot, in lower case: A.JPG gives image/jpeg, and a name without a
// dot gives application/octet-stream.
const char* PictureType(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "jpg" || extension == "jpeg" || extension == "thm") return "image/jpeg";
    return "application/octet-stream";
}

}  // namespace

// m_brightness and m_thumbnails are built from m_strFolder, so it must stay declared before them
// in the class: members are initialised in the order of declaration, not of this list. The folder
// and the latest path are asked for once, here, and not again per request.
CWebHandlers::CWebHandlers(IWebStation& station, const CWebConfig& config,
                           bool bTokenForEveryRequest)
    : m_station(station),
      m_config(config),
      m_bTokenForEveryRequest(bTokenForEveryRequest),
      m_strFolder(station.PictureFolder()),
      m_latest(station.LatestPath()),
      m_brightness(m_strFolder),
      m_thumbnails(m_strFolder) {}

// The lambdas registered here keep a plain this, so the object must outlive the server's use of
// them.
void CWebHandlers::Register(httplib::Server& server) {
    using httplib::Request;
    using httplib::Response;
    server.set_pre_routing_handler([this](const Request& request, Response& response) {
        // Headers every answer carries, refusals and errors included.
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("X-Frame-Options", "DENY");
        response.set_header("Referrer-Policy", "no-referrer");
        // A request with neither a length nor chunks has no body (RFC 9112,
        // 6.3); the library would wait for one until the connection ends, so
        // `curl -X POST` would hang to the deadline. The request is the
        // library's own object, handed here as const only by habit.
        if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding"))
            const_cast<Request&>(request).set_header("Content-Length", "0");
        // When reading needs no token, the Host header decides: a foreign page whose name points
        // at the loopback address still sends its own name here and gets 403. When every request
        // needs the token, this check is skipped and the token decides.
        if (!m_bTokenForEveryRequest && !IsLoopbackHostHeader(request.get_header_value("Host"))) {
            AnswerError(response, 403, "this station answers only to its loopback address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return RefuseWithoutToken(request, response) ? httplib::Server::HandlerResponse::Handled
                                                     : httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get("/", [this](const Request& q, Response& r) { Page(q, r); });
    server.Get("/api/status", [this](const Request& q, Response& r) { Status(q, r); });
    server.Get("/api/shots", [this](const Request& q, Response& r) { Shots(q, r); });
    server.Get("/api/plan", [this](const Request& q, Response& r) { Plan(q, r); });
    server.Get("/api/histogram", [this](const Request& q, Response& r) { Histogram(q, r); });
    server.Get("/latest.jpg", [this](const Request& q, Response& r) { Latest(q, r); });
    server.Get("/pictures/([^/]+)/([^/]+)",
               [this](const Request& q, Response& r) { Picture(q, r); });
    server.Get("/movies/([^/]+)\\.mp4", [this](const Request& q, Response& r) { Movie(q, r); });
    const std::pair<const char*, CWebControlResult (IWebStation::*)()> controls[] = {
        {"/api/shoot", &IWebStation::ShootNow},
        {"/api/pause", &IWebStation::Pause},
        {"/api/resume", &IWebStation::Resume}};
    for (const auto& [path, action] : controls) {
        // action = action copies the member pointer into the lambda, because the table is local to
        // Register and gone by the time a request comes.
        server.Post(path, [this, action = action](const Request& q, Response& r) {
            Control(q, r, action);
        });
        // Without this route a GET on a control path would match nothing and end as a 404; 405
        // with Allow names the method that works.
        server.Get(path, [](const Request&, Response& r) {
            r.set_header("Allow", "POST");
            AnswerError(r, 405, "this endpoint takes POST only");
        });
    }
    server.set_error_handler([this](const Request&, Response& response) {
        // The handlers write a body with their own errors; only answers without one, such as that
        // for an unmatched path, are filled in here.
        if (!response.body.empty()) return;
        if (response.status == 404) return NotFound(response);
        AnswerError(response, response.status,
                    "request refused (HTTP " + std::to_string(response.status) + ")");
    });
}

bool CWebHandlers::HasToken(const httplib::Request& request) const {
    return TokensEqual(BearerToken(request.get_header_value("Authorization")), m_config.strToken);
}

bool CWebHandlers::RefuseWithoutToken(const httplib::Request& request,
                                      httplib::Response& response) const {
    if (!m_bTokenForEveryRequest || HasToken(request)) return false;
    response.set_header("WWW-Authenticate", "Bearer");
    // The page itself is the one answer without the token: a browser cannot
    // send it when it opens the address, and the page asks for it.
    if (request.method == "GET" && request.path == "/")
        Answer(response, 401, StationPageHtml(), "text/html; charset=utf-8", "no-cache");
    else
        AnswerError(response, 401, "this station needs its token: Authorization: Bearer TOKEN");
    return true;
}

// Takes the day from the station's own time, so that it agrees with the status shown, and from the
// system clock only when that time is 0.
std::string CWebHandlers::Today() const {
    const std::time_t now = m_station.Status().tNow;
    return LocalDayText(now != 0 ? now : std::time(nullptr));
}

// Returns a day, or an empty string once the 400 is written; callers test for empty and return.
// Without a date parameter the day is today.
std::string CWebHandlers::DateParameter(const httplib::Request& request,
                                        httplib::Response& response) const {
    if (!request.has_param("date")) return Today();
    const std::string date = request.get_param_value("date");
    if (IsDayText(date)) return date;
    AnswerError(response, 400, "date must be YYYY-MM-DD");
    return {};
}

void CWebHandlers::Page(const httplib::Request&, httplib::Response& response) const {
    Answer(response, 200, StationPageHtml(), "text/html; charset=utf-8", "no-cache");
}

void CWebHandlers::Status(const httplib::Request&, httplib::Response& response) const {
    Answer(response, 200, StatusJson(m_station.Status(), m_config.nRefreshSeconds), kJson,
           kNoStore);
}

void CWebHandlers::Shots(const httplib::Request& request, httplib::Response& response) {
    const std::string day = DateParameter(request, response);
    if (day.empty()) return;
    // A day without a record becomes an empty list with status 200, unlike Plan, which answers
    // 404. The movie link is likewise an empty string when there is no movie.
    const std::optional<std::vector<CWebShot>> shots = m_station.Shots(day);
    const std::string movie = m_station.MoviePath(day) ? "/movies/" + day + ".mp4" : "";
    const std::string body = ShotsJson(
        day, shots ? *shots : std::vector<CWebShot>{},
        [this](const std::string& relative) { return m_brightness.Lookup(relative); }, movie);
    // A past day's record no longer changes; today's does with every shot.
    Answer(response, 200, body, kJson, day == Today() ? kNoStore : "private, max-age=60");
}

void CWebHandlers::Plan(const httplib::Request& request, httplib::Response& response) const {
    const std::string day = DateParameter(request, response);
    if (day.empty()) return;
    const std::optional<CWebPlan> plan = m_station.Plan(day);
    if (!plan) return AnswerError(response, 404, "no plan for " + day);
    Answer(response, 200, PlanJson(*plan), kJson, kNoStore);
}

void CWebHandlers::Histogram(const httplib::Request&, httplib::Response& response) {
    const std::shared_ptr<const CHistogram> histogram = m_latest.Histogram();
    // Null covers both a missing picture and one that does not decode, so both answer 404.
    if (!histogram) return AnswerError(response, 404, "no latest picture");
    Answer(response, 200, HistogramJson(*histogram), kJson, kNoStore);
}

void CWebHandlers::Latest(const httplib::Request&, httplib::Response& response) {
    // The shared pointer keeps this copy alive while it is used, even if another request loads a
    // newer picture meanwhile.
    const std::shared_ptr<const CLatestCopy> copy = m_latest.Current();
    if (!copy) return NotFound(response);
    Answer(response, 200, copy->bytes, "image/jpeg", kNoStore);
}

// Checks the URL's text first, then the day's record through PicturePath, then opens the file
// through OpenBeneath; failing any of these three gives the same 404. The percent test reads
// target, the undecoded text, because the library decodes the path before matching it. Since
// target includes the query, an escape there is refused as well.
void CWebHandlers::Picture(const httplib::Request& request, httplib::Response& response) {
    const std::string day = request.matches[1];
    const std::string name = request.matches[2];
    // Names never need escapes: an encoded character (a dot, a slash) is
    // someone trying to walk out of the folder.
    if (request.target.find('%') != std::string::npos || !IsDayText(day) || !IsPictureName(name))
        return NotFound(response);
    // The presence of size asks for a thumbnail, and any value but thumb is a 400, so ?size=large
    // does not quietly get the full picture.
    const bool thumbnail = request.has_param("size");
    if (thumbnail && request.get_param_value("size") != "thumb")
        return AnswerError(response, 400, "size must be thumb");
    const std::optional<std::string> relative = m_station.PicturePath(day, name);
    if (!relative) return NotFound(response);
    if (thumbnail) {
        const std::shared_ptr<const std::string> small = m_thumbnails.Get(*relative);
        if (!small) return NotFound(response);
        return Answer(response, 200, *small, "image/jpeg", kPictureCache);
    }
    const int fd = OpenBeneath(m_strFolder, *relative);
    if (fd < 0) return NotFound(response);
    std::string bytes;
    const bool read = ReadWholeFile(fd, kMaxPictureBytes, &bytes);
    close(fd);
    if (!read) return AnswerError(response, 500, "the picture cannot be read");
    Answer(response, 200, bytes, PictureType(name), kPictureCache);
}

void CWebHandlers::Movie(const httplib::Request& request, httplib::Response& response) const {
    const std::string day = request.matches[1];
    if (request.target.find('%') != std::string::npos || !IsDayText(day)) return NotFound(response);
    const std::optional<std::string> relative = m_station.MoviePath(day);
    if (!relative) return NotFound(response);
    const int fd = OpenBeneath(m_strFolder, *relative);
    struct stat info {};
    // Size and type come from the open descriptor rather than the path, so they describe the very
    // file that will be sent. fstat can fail with the file open, hence the separate close.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) close(fd);
        return NotFound(response);
    }
    // A day's movie may be far larger than a picture: it is sent a piece at
    // a time from the open file (ranges too, for a player's seeking), never
    // read whole into memory.
    // The status is left to the library: 200, or 206 for a range.
    auto file = std::make_shared<platform::CHostFileDescriptor>(fd);
    response.set_header("Cache-Control", "private, max-age=60");
    // The library calls the provider again with a higher offset until the length is met. pread
    // takes that offset directly, so no file position is kept between calls. With full reads,
    // 150,000 bytes go out as 65,536, 65,536 and 18,928. A read that fails or gives nothing
    // returns false, which ends the transfer. The captured shared pointer keeps the descriptor
    // object alive for as long as the library holds the provider.
    response.set_content_provider(size_t(info.st_size), "video/mp4",
                                  [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                      char buffer[64 * 1024];
                                      const ssize_t got =
                                          ::pread(file->Get(), buffer,
                                                  std::min(length, sizeof buffer), off_t(offset));
                                      return got > 0 && sink.write(buffer, size_t(got));
                                  });
}

// The token, the body size and the headers are tested in that order, and the station is called
// only when all pass, so a refused request changes nothing. The token is tested here too because
// pre-routing lets requests through without it unless m_bTokenForEveryRequest is set.
void CWebHandlers::Control(const httplib::Request& request, httplib::Response& response,
                           CWebControlResult (IWebStation::*action)()) {
    if (!HasToken(request)) {
        response.set_header("WWW-Authenticate", "Bearer");
        return AnswerError(response, 401,
                           "control needs the station's token: Authorization: Bearer TOKEN");
    }
    // The library bounds a body sent with its length, not a chunked one.
    if (request.body.size() > m_config.nMaxBodyBytes)
        return AnswerError(
            response, 413,
            "control takes a body of at most " + std::to_string(m_config.nMaxBodyBytes) + " bytes");
    const CControlRequestHeaders headers{
        request.get_header_value("Origin"), request.get_header_value("Host"),
        request.get_header_value("Sec-Fetch-Site"), request.get_header_value("Content-Type")};
    switch (CheckControlRequest(headers)) {
        case EControlRefusal::kCrossSite:
            return AnswerError(response, 403, "control is taken only from the station's own page");
        case EControlRefusal::kContentType:
            return AnswerError(response, 415, "control takes a JSON body or none");
        case EControlRefusal::kNone:
            break;
    }
    // 202 rather than 200 because acceptance is not completion: CStationWebSource::Pause, for one,
    // only raises a flag that the loop takes later. A refusal becomes 409 with the station's
    // message.
    const CWebControlResult result = (m_station.*action)();
    Answer(response, result.bAccepted ? 202 : 409,
           std::string("{\"accepted\":") + (result.bAccepted ? "true" : "false") +
               ",\"message\":" + JsonQuote(result.strMessage) + "}",
           kJson, kNoStore);
}

void CWebHandlers::NotFound(httplib::Response& response) const {
    AnswerError(response, 404, "not found");
}
