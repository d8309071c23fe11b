/*
 * Lists, fetches and deletes the files of a camera's card over a CGpCamera that Open has found and
 * initialised. The public calls hold a CGpCLocale while they talk to the opened camera and pass
 * the result to Failed, which turns an error code into text for the user. List walks the folders
 * depth first from the root.
 */
#include "gpcam/CGpCard.h"

#include <gphoto2/gphoto2-result.h>

#include "gpcam/CGpCLocale.h"
#include "gpcam/GpCameraDetect.h"
#include "gpcam/GpResult.h"

namespace gpcam {

namespace {

// A card's tree is DCIM and its numbered folders; a deeper one is a
// camera library answering nonsense.
constexpr int kMaxDepth = 8;

// "/" and "DCIM" give "/DCIM", not "//DCIM"; "/DCIM" and "100CANON" give "/DCIM/100CANON".
std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

CGpCard::CGpCard(std::string model, std::string port)
    : m_camera(std::move(model), std::move(port)) {}

std::unique_ptr<CGpCard> CGpCard::Open(std::string* error) {
    GpDetectedCamera chosen;
    if (FindCamera(&chosen, error) != 0) return nullptr;
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<CGpCard> card(new CGpCard(chosen.strModel, chosen.strPort));
    const CGpCLocale locale;
    if (card->Failed(card->m_camera.Init(), error)) return nullptr;
    return card;
}

bool CGpCard::Failed(int result, std::string* error) {
    if (result >= GP_OK) return false;
    *error = TextFromGp(result, m_camera.TakeDetail());
    return true;
}

void CGpCard::ListFrom(const std::string& folder, int depth, std::vector<GpCardFile>* files,
                       int* result) {
    std::vector<std::string> folders;
    std::vector<std::string> names;
    *result = m_camera.ListFolder(folder, &folders, &names);
    // The first failure ends the whole walk through *result; files then holds the entries read up
    // to that point.
    if (*result < GP_OK) return;
    for (const std::string& name : names) {
        GpCardFile file{.strFolder = folder, .strName = name};
        *result = m_camera.FileInfo(folder, name, &file.nSize, &file.nTime);
        if (*result < GP_OK) return;
        files->push_back(file);
    }
    // The root is depth 0, so files at depth 8 are still listed but their subfolders are not
    // entered, and that is not reported as an error.
    if (depth >= kMaxDepth) return;
    for (const std::string& sub : folders) {
        ListFrom(Joined(folder, sub), depth + 1, files, result);
        if (*result < GP_OK) return;
    }
}

bool CGpCard::List(std::vector<GpCardFile>* files, std::string* error) {
    const CGpCLocale locale;
    int result = GP_OK;
    files->clear();
    ListFrom("/", 0, files, &result);
    return !Failed(result, error);
}

bool CGpCard::Get(const std::string& folder, const std::string& name, bool thumbnail,
                  std::vector<uint8_t>* bytes, const std::function<void(int)>& progress,
                  std::string* error) {
    const CGpCLocale locale;
    const CameraFileType type = thumbnail ? GP_FILE_TYPE_EXIF : GP_FILE_TYPE_NORMAL;
    return !Failed(m_camera.GetFile(folder, name, type, bytes, progress), error);
}

bool CGpCard::Delete(const std::string& folder, const std::string& name, std::string* error) {
    const CGpCLocale locale;
    return !Failed(m_camera.DeleteFile(folder, name), error);
}

}  // namespace gpcam
