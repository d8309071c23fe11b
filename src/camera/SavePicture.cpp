#include "camera/SavePicture.h"

#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "psdk/psCFileStream.h"
#include "psdk/psCopyStream.h"
#include "storage/LandPictureFile.h"
#include "storage/PictureFileNames.h"

namespace {

const char* const kUnit = "Pscstrms";
// A temporary name only collides with a leftover of an earlier process of
// the same id; a few fresh names get past those.
constexpr int kTemporaryAttempts = 16;

[[noreturn]] void ThrowUnwritable(int32_t line) {
    throw psCStreamException(psErr::Hlsdk(psErr::STREAM_OPEN_ERROR), kUnit, line);
}

// Writes the whole source into a new durable file; returns its name.
std::string WriteTemporary(psCStream& source, const std::string& pictureName,
                           const std::string& stem, const std::string& extension) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string temporary = TemporaryPictureName(pictureName);
        psCFileStream file(temporary, psCFileStream::Creation::kNewDurable);
        try {
            psCopyStream(source, file);
            return temporary;
        } catch (const psCException& e) {
            // A file that could not be opened is none of ours: left alone.
            if (psErr::NumberOf(e.Code()) == psErr::STREAM_OPEN_ERROR) {
                if (platform::GetLastError() == platform::kErrorAlreadyExists) continue;
                throw;
            }
            KeepPartialPicture(temporary, stem, extension);
            // A write or flush the disk refused for another reason than
            // being full: saying "disk full" would send the user to make
            // room on a disk that may be failing.
            if (psErr::NumberOf(e.Code()) == psErr::STREAM_WRITE_ERROR &&
                file.FailureCause() != platform::kErrorDiskFull)
                ThrowUnwritable(__LINE__);
            throw;
        }
    }
    ThrowUnwritable(__LINE__);
}

}  // namespace

CSavedPicture SavePicture(psCStream& source, const std::string& stem,
                          const std::string& extension) {
    const std::string temporary = WriteTemporary(source, stem + extension, stem, extension);
    CSavedPicture saved;
    saved.strName = LandPictureFile(temporary, stem, extension);
    if (saved.strName.empty()) {
        KeepPartialPicture(temporary, stem, extension);
        ThrowUnwritable(__LINE__);
    }
    // The picture is whole under its name by now, whatever the folder says.
    saved.bNameDurable = platform::SyncFolder(FolderOf(saved.strName));
    return saved;
}
