/*
 * Walks the camera's card into a set of full paths and picks the shot just taken by comparing the
 * sets from before and after the release. The caller lists the card before the shutter is
 * released, checks the path the library named with IsNewPicture, and when that fails lists again
 * and calls ChooseNewPicture. The set lookups work because every path is put together by the same
 * helper, Joined.
 */
#include "gpcam/GpNewPicture.h"

#include <gphoto2/gphoto2-result.h>
#include <strings.h>

#include <vector>

#include "gpcam/GpCameraText.h"

namespace gpcam {

namespace {

// A card's tree is DCIM and its numbered folders; deeper is nonsense.
constexpr int kMaxDepth = 8;

// The root already ends in a slash; without this case its entries would read "//DCIM" and match
// nothing.
std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Recurses depth first, adding files before entering subfolders. The first folder that fails ends
// the walk with its error, and `paths` then holds only part of the card.
int ListFrom(CGpCamera& camera, const std::string& folder, int depth,
             std::set<std::string>* paths) {
    std::vector<std::string> folders, files;
    int result = camera.ListFolder(folder, &folders, &files);
    if (result < GP_OK) return result;
    for (const std::string& name : files) paths->insert(Joined(folder, name));
    if (depth >= kMaxDepth) return GP_OK;
    for (const std::string& sub : folders) {
        result = ListFrom(camera, Joined(folder, sub), depth + 1, paths);
        if (result < GP_OK) return result;
    }
    return GP_OK;
}

bool IsPictureName(const std::string& name) {
    // Four characters of extension and at least one before them: ".JPG" alone is no picture.
    if (name.size() < 5) return false;
    const char* extension = name.c_str() + name.size() - 4;
    return strcasecmp(extension, ".JPG") == 0 || strcasecmp(extension, ".CRW") == 0;
}

GpCameraPath Split(const std::string& path) {
    const size_t slash = path.rfind('/');
    GpCameraPath file;
    // The reverse of Joined: "/A.JPG" has its slash at 0, where substr would give an empty folder
    // instead of the root.
    file.strFolder = slash == 0 ? "/" : path.substr(0, slash);
    file.strName = path.substr(slash + 1);
    return file;
}

}  // namespace

int ListCardFiles(CGpCamera& camera, std::set<std::string>* paths) {
    paths->clear();
    return ListFrom(camera, "/", 0, paths);
}

std::string CardPathOf(const GpCameraPath& file) {
    // An empty folder is read as the root, so the result has the same form as the listed paths.
    return Joined(file.strFolder.empty() ? "/" : file.strFolder, file.strName);
}

bool IsNewPicture(const std::set<std::string>& before, const GpCameraPath& named) {
    return !named.strFolder.empty() && IsPictureName(named.strName) &&
           before.count(CardPathOf(named)) == 0;
}

GpPictureChoice ChooseNewPicture(const std::set<std::string>& before,
                                 const std::set<std::string>& after, const GpCameraPath& named) {
    std::vector<std::string> added;
    // Other files are passed over, so a CRW that arrives with its THM file still counts as one new
    // picture.
    for (const std::string& path : after)
        if (before.count(path) == 0 && IsPictureName(Split(path).strName)) added.push_back(path);
    const bool namedOld = before.count(CardPathOf(named)) != 0;
    const std::string what = namedOld ? "the camera library named " + ShownText(named.strName) +
                                            ", which was on the card before the shutter was "
                                            "released, as the picture just taken"
                                      : "the camera library did not name the picture just taken";
    GpPictureChoice choice;
    // With two or more new pictures nothing here tells which is the shot, so none is chosen.
    if (added.size() == 1) {
        choice.file = Split(added[0]);
        choice.bFound = true;
        choice.strNotice = "The shot is " + ShownText(choice.file.strName) + ": " + what +
                           (namedOld ? ", and it stays on the card." : ".");
        return choice;
    }
    std::string sentence = what;
    // Both wordings of `what` begin with "the"; a new wording must too, or this line garbles it.
    sentence[0] = 'T';
    choice.strError =
        sentence +
        (added.empty() ? ", and the card shows no new picture"
                       : ", and the card shows " + std::to_string(added.size()) + " new pictures") +
        ": nothing was saved for this shot, and every picture stays on the card.";
    return choice;
}

}  // namespace gpcam
