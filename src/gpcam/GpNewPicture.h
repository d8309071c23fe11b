// Which picture on the card is the shot just taken. The canon camera
// library finds it by comparing the card's listing before and after the
// release entry by entry, and names the first entry that changed; a card
// whose entries change for other reasons makes it name an older picture.
// The program lists the card before the release too, and takes only a
// picture that was not there.
#pragma once

#include <set>
#include <string>

#include "gpcam/CGpCamera.h"
#include "gpcam/GpCameraFiles.h"

namespace gpcam {

// Every file on the camera's card, as "folder/name" ("/DCIM/100CANON/IMG_0001.JPG").
int ListCardFiles(CGpCamera& camera, std::set<std::string>* paths);
std::string CardPathOf(const GpCameraPath& file);

struct GpPictureChoice {
    GpCameraPath file;  // the shot's picture, when found
    bool bFound = false;
    std::string strNotice;  // said when the camera library named another
    std::string strError;   // said when no picture is the shot's
};

// Whether `named` (what the camera library handed back) is a picture that
// was not on the card before the release.
bool IsNewPicture(const std::set<std::string>& before, const GpCameraPath& named);
// The shot's picture from the listings before and after the release, when
// the camera library named one that is not new: the one picture the release
// added, or none when it added none or several.
GpPictureChoice ChooseNewPicture(const std::set<std::string>& before,
                                 const std::set<std::string>& after, const GpCameraPath& named);

}  // namespace gpcam
