/*
 * Turns the sources into one flat list of pictures, keeping the order in which the sources were
 * given. CollectMoviePictures looks at each source in turn and hands it to the folder walk or the
 * record reader, or appends it as a picture itself. Each branch appends to the same list, and the
 * first source that fails ends the collecting. Record pictures come with a time, while folder and
 * single-file pictures leave theirs to be read later.
 */
#include "movie/CollectMoviePictures.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "timelapse/SequenceRecordText.h"

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsJpegName(const std::string& extension) {
    return extension == ".jpg" || extension == ".jpeg";
}

bool IsPictureName(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.') return false;
    const std::string extension = Lower(path.extension().string());
    return IsJpegName(extension) || extension == ".crw";
}

// Tests the first line for the header as a prefix, so text may follow it. A file whose first line
// cannot be read counts as no record and is then taken for a picture.
bool StartsAsRecord(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    return static_cast<bool>(std::getline(in, first)) && first.rfind(kSequenceRecordHeader, 0) == 0;
}

// The shot's picture: its JPEG, else its raw file (its .thm is a thumbnail).
std::string PictureOfShot(const std::vector<std::string>& files) {
    // Two passes, so that a JPEG wins wherever it stands: for a.crw, a.jpg the answer is a.jpg.
    for (const std::string& file : files)
        if (IsJpegName(Lower(fs::path(file).extension().string()))) return file;
    for (const std::string& file : files)
        if (Lower(fs::path(file).extension().string()) == ".crw") return file;
    return {};
}

bool CollectRecord(const std::string& path, std::vector<CMoviePicture>* pictures,
                   std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    std::vector<CRecordedShot> shots;
    std::string why;
    if (!ParseRecordedShots(text.str(), &shots, &why)) {
        *error = path + ": " + why;
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    for (const CRecordedShot& shot : shots) {
        if (!shot.Saved()) continue;
        const std::string file = PictureOfShot(shot.files);
        // A shot that lists neither a JPEG nor a .crw is left out without failing the record.
        if (file.empty()) continue;
        CMoviePicture picture;
        // File names in a record are relative to the record's own folder, not to the working
        // directory.
        picture.path = (folder / file).string();
        // The release is the moment of the picture; the time of saving stands in when no release
        // was recorded.
        picture.tTaken = shot.Released() ? shot.tReleased : shot.tSaved;
        picture.bTimeKnown = true;
        pictures->push_back(picture);
    }
    return true;
}

bool CollectFolder(const std::string& path, std::vector<CMoviePicture>* pictures,
                   std::string* error) {
    std::vector<std::string> found;
    std::error_code failure;
    fs::recursive_directory_iterator walk(path, fs::directory_options::skip_permission_denied,
                                          failure);
    for (; !failure && walk != fs::recursive_directory_iterator(); walk.increment(failure)) {
        // Hidden folders hold nobody's pictures of this sequence.
        const std::string name = walk->path().filename().string();
        if (walk->is_directory(failure) && !name.empty() && name[0] == '.') {
            // Must come before the loop's increment, which would otherwise step into the folder.
            walk.disable_recursion_pending();
            continue;
        }
        if (walk->is_regular_file(failure) && IsPictureName(walk->path()))
            found.push_back(walk->path().string());
    }
    if (failure) {
        *error = path + ": " + failure.message();
        return false;
    }
    // A directory walk gives entries in no specified order, so the sort is what makes the movie's
    // order repeatable.
    std::sort(found.begin(), found.end());
    for (std::string& file : found) pictures->push_back(CMoviePicture{std::move(file)});
    return true;
}

}  // namespace

bool CollectMoviePictures(const std::vector<std::string>& sources,
                          std::vector<CMoviePicture>* pictures, std::string* error) {
    pictures->clear();
    for (const std::string& source : sources) {
        std::error_code failure;
        const fs::file_status status = fs::status(source, failure);
        // A missing source may show as an error code or just as a status, so both are tested and
        // ENOENT's text serves the second case.
        if (failure || !fs::exists(status)) {
            *error =
                source + ": " + (failure ? failure.message() : std::string(std::strerror(ENOENT)));
            return false;
        }
        bool collected = true;
        if (fs::is_directory(status))
            collected = CollectFolder(source, pictures, error);
        else if (fs::is_regular_file(status) && StartsAsRecord(source))
            collected = CollectRecord(source, pictures, error);
        else
            pictures->push_back(CMoviePicture{source});
        if (!collected) return false;
    }
    return true;
}
