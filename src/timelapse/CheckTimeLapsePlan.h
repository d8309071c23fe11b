// The check of a sequence before it starts: can its interval be kept, and
// do its pictures fit on the disk (and, with a real camera, on its card)?
// The shortest interval is the time a shot takes, in whole seconds, plus
// the two seconds the camera must have been idle before the next release.
#pragma once

#include <string>
#include <vector>

struct CPlanInput {
    int nShots = 1;
    int nInterval = 10;
    // Shots of the sequence already taken (a check once it runs): the
    // lateness adds up over all nShots, the space is for the rest.
    int nShotsDone = 0;
    // Release to saved, as measured on this camera (a shot measured at 0
    // counts as 1 s); negative before the first shot, when the model's
    // typical time stands in.
    double dShotSecs = -1;
    // What dShotSecs rests on when it is no measurement but known otherwise
    // ("from the simulated camera's settings"), for the text; "" for a
    // measurement.
    std::string strShotSource;
    int nModel = 0;            // the camera link's model index (0 another model)
    std::string strModelName;  // for the text; "" when not connected
    // All files of a shot: the last one's, or the model's typical size
    // (bPictureTypical); negative when neither is known.
    long long nPictureBytes = -1;
    bool bPictureTypical = false;
    // Negative when unknown.
    long long nDiskFreeBytes = -1;
    long long nCardFreeBytes = -1;  // only a real camera has a card to fill
    // Saved shots stay on the card (the user keeps them there): the card
    // must hold them all. Otherwise each leaves it once saved, and the card
    // need only hold the shot on its way.
    bool bCardKeepsShots = false;
};

struct CPlanCheck {
    int nShotSecs = 0;  // the shot time used, rounded up
    bool bMeasured = false;
    int nShortestInterval = 0;
    int nLatePerShot = 0;         // 0: the interval can be kept
    int nLateAtLast = 0;          // how late the last shot will be
    long long nBytesNeeded = -1;  // on the disk
    bool bDiskTooSmall = false;
    bool bCardTooSmall = false;
    // One sentence per problem; empty when the plan holds.
    std::vector<std::string> warnings;
    // The same by problem; "" for one that is not there.
    std::string strLate, strDisk, strCard;
};

// The camera must be idle this long before the next release.
constexpr int kIdleSecsBeforeRelease = 2;

// Release to saved for a large fine JPEG over USB, per model index.
int TypicalShotSeconds(int model);

CPlanCheck CheckTimeLapsePlan(const CPlanInput& input);

// The warnings of `now` whose problem `before` did not have: the verdict
// changed (the sequence will now run late, or its pictures will not fit).
std::vector<std::string> NewPlanWarnings(const CPlanCheck& before, const CPlanCheck& now);

// Warnings as one status line.
std::string JoinPlanWarnings(const std::vector<std::string>& warnings);
