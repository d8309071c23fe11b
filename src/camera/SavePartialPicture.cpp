/*
 * Copies a cut-short picture into a temporary file and passes that on to be kept, even when the
 * copy fails midway.
 */
#include "camera/SavePartialPicture.h"

#include "psdk/psCException.h"
#include "psdk/psCFileStream.h"
#include "psdk/psCopyStream.h"
#include "storage/LandPictureFile.h"
#include "storage/PictureFileNames.h"

std::string SavePartialPicture(psCStream& source, const std::string& stem,
                               const std::string& extension) {
    const std::string temporary = TemporaryPictureName(stem + extension);
    try {
        psCFileStream file(temporary, psCFileStream::Creation::kNewDurable);
        try {
            psCopyStream(source, file);
        } catch (const psCException&) {
            // Whatever reached the disk is kept all the same.
        }
    } catch (const psCException&) {
        return {};
    }
    // The stream was destroyed when the outer try ended, so this function no longer holds the
    // file.
    return KeepPartialPicture(temporary, stem, extension);
}
