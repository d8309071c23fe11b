// The pictures of shots released just before the cable came out, fetched
// from the camera's card at the next connection. The card is listed at
// every connection of a real camera and the listing kept in the state
// folder (card.txt: the time of the listing, then one card path a line).
// At the next connection the pictures the card gained since are the
// candidates: in card-number order they are the pictures of the shots
// released since that listing, in release order, as a PowerShot numbers
// on. The shots saved meanwhile were deleted from the card unless shots
// stay on it, so the count expected is the shots released and not saved
// (or every shot released, when they stay). Only when the card gained
// exactly that many is a picture taken as a shot's; otherwise (a picture
// taken with the camera's own button, a release that made none) none is
// taken and the record says why. A picture taken is saved into its shot's
// day folder under the name its release gave (the next free number when
// that is taken), recorded as saved late, and deleted from the card only
// once saved and when shots do not stay on the card.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "backend/CRealCameraCard.h"
#include "platform/Clock.h"
#include "station/CStationRecord.h"

class CStationCardFetch {
public:
    using OpenFn = std::function<std::unique_ptr<CRealCameraCard>(std::string* error)>;
    using DayFolderFn = std::function<std::string(const platform::CLocalDate& date)>;
    // `log` says what happened (`warning` true for what went wrong).
    using LogFn = std::function<void(bool warning, const std::string& text)>;

    CStationCardFetch(OpenFn open, bool keepOnCard, std::string stateFolder)
        : m_open(std::move(open)),
          m_bKeepOnCard(keepOnCard),
          m_strListing(std::move(stateFolder) + "/card.txt") {}

    // At a connection, before the camera is opened for shooting: today's
    // and yesterday's shots whose pictures stayed on the card are fetched;
    // `today` is today's open record, `dayFolder` names a date's folder.
    void Run(std::time_t now, const platform::CLocalDate& date, CStationRecord& today,
             const DayFolderFn& dayFolder, const LogFn& log);

private:
    OpenFn m_open;
    bool m_bKeepOnCard;
    std::string m_strListing;
    std::string m_strLastError;
};
