// The Delete button: throws away the last saved picture, and the thumbnail
// that goes with a raw picture.
#pragma once

#include <string>

#include "platform/MessageBox.h"

enum class DeleteOutcome {
    kNothing,   // no last file, or it no longer exists: nothing was asked
    kDeclined,  // the user did not answer Yes
    kFailed,    // the file could not be deleted; the user has been told
    kDeleted,   // deleted: the caller empties the picture area, forgets the
                // last saved file and disables the Delete button
};

// Asks before deleting `path`. On kDeleted, *statusText (when given) is
// "Deleted <path>"; otherwise it is left as it was. A companion .thm of a
// .crw (any letter case) is deleted too, and a failure there is ignored.
DeleteOutcome DeleteLastPicture(const std::string& path, platform::IMessageBox& messageBox,
                                std::string* statusText);
