// What the web server reads from a station and steers it through. The
// station implements it over what its shooting loop publishes and what its
// records hold; every call is made on one of the server's own threads, must
// not wait for the loop, and returns copies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "web/CWebControlResult.h"
#include "web/CWebPlan.h"
#include "web/CWebShot.h"
#include "web/CWebStatus.h"

class IWebStation {
public:
    virtual ~IWebStation() = default;

    virtual CWebStatus Status() const = 0;
    // The shots of a day ("YYYY-MM-DD") from its record; nullopt: no record.
    virtual std::optional<std::vector<CWebShot>> Shots(const std::string& day) const = 0;
    // That day's plan; nullopt when the day cannot be planned.
    virtual std::optional<CWebPlan> Plan(const std::string& day) const = 0;
    // The folder that holds the station's pictures and records.
    virtual std::string PictureFolder() const = 0;
    // Where the picture `name` of `day` lies, relative to PictureFolder(),
    // only when that day's record names it; nullopt otherwise.
    virtual std::optional<std::string> PicturePath(const std::string& day,
                                                   const std::string& name) const = 0;
    // Where the movie of `day` lies, relative to PictureFolder(), once the
    // station has made it ([movie]); nullopt otherwise.
    virtual std::optional<std::string> MoviePath(const std::string& /*day*/) const {
        return std::nullopt;
    }
    // The published latest picture (replaced atomically after each shot).
    virtual std::string LatestPath() const = 0;

    // Requests the loop carries out at its next turn; they never wait for it.
    virtual CWebControlResult ShootNow() = 0;
    virtual CWebControlResult Pause() = 0;
    virtual CWebControlResult Resume() = 0;
};
