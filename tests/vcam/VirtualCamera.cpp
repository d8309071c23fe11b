/*
 * Plugs virtual cameras into the bus for a test and reads back what they did. The constructor
 * prepares the folder and adds it to a process-wide list, which is published through an
 * environment variable; the destructor takes it out again. After that, test and camera exchange
 * data only through files in the folder, which are read afresh on each call.
 */
#include "VirtualCamera.h"

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "VcamControl.h"

namespace gptest {

namespace fs = std::filesystem;

namespace {

// Guards the list in Plugged. Being a function-local static, it is built on first use, whatever
// the order of static initialisation.
std::mutex& PluggedMutex() {
    static std::mutex mutex;
    return mutex;
}
// Callers hold PluggedMutex while they use the reference.
std::vector<std::string>& Plugged() {
    static std::vector<std::string> folders;
    return folders;
}

// Call with PluggedMutex held, after each change to the list. Folders "/a" and "/b" are published
// as "/a:/b", the form CameraFolders splits.
void PublishPlugged() {
    std::string list;
    for (const std::string& folder : Plugged()) list += (list.empty() ? "" : ":") + folder;
    setenv(vcam::kCamerasVariable, list.c_str(), 1);
}

}  // namespace

// The card folder and the model are written before the folder is published, so whoever finds it in
// the list finds a complete camera.
CVirtualCamera::CVirtualCamera(const std::string& model) {
    fs::create_directories(Card() / "DCIM" / "100CANON");
    Set("model", model);
    std::lock_guard<std::mutex> lock(PluggedMutex());
    Plugged().push_back(Folder());
    PublishPlugged();
}

// Members are destroyed after this body, so the name leaves the list while m_folder still exists.
CVirtualCamera::~CVirtualCamera() {
    std::lock_guard<std::mutex> lock(PluggedMutex());
    auto& plugged = Plugged();
    plugged.erase(std::remove(plugged.begin(), plugged.end(), Folder()), plugged.end());
    PublishPlugged();
}

// Takes effect the next time the camera reads its settings, also while it is connected.
void CVirtualCamera::Set(const std::string& key, const std::string& value) {
    vcam::CVcamControl(Folder()).Set(key, value);
}

// Sorted because directory iteration has no fixed order, so tests can compare the whole list.
std::vector<std::string> CVirtualCamera::CardFiles() const {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Card()))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), Card()).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> CVirtualCamera::CardFile(const std::string& path) const {
    return ReadFileBytes(Card() / path);
}

// A missing file or one of the wrong size gives a value-initialised block, so the caller cannot
// tell that case apart; ReleaseBlock reports it as nullopt.
psReleaseParams CVirtualCamera::Block() const {
    psReleaseParams block{};
    std::vector<uint8_t> bytes = ReadFileBytes(m_folder / "block.bin");
    if (bytes.size() == sizeof block) std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

std::optional<psReleaseParams> CVirtualCamera::ReleaseBlock() const {
    std::vector<uint8_t> bytes = ReadFileBytes(m_folder / "release.bin");
    if (bytes.size() != sizeof(psReleaseParams)) return std::nullopt;
    psReleaseParams block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

std::vector<std::string> CVirtualCamera::Commands() const {
    std::vector<std::string> lines;
    std::ifstream in(m_folder / "commands.log");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Matches a whole log line, not a part of one: "port list" is found, "port" alone would not match
// it.
bool CVirtualCamera::Saw(const std::string& command) const {
    std::vector<std::string> lines = Commands();
    return std::find(lines.begin(), lines.end(), command) != lines.end();
}

// Call before libgphoto2 loads its drivers, since it looks at these variables then. Values already
// in the environment are replaced.
void UseVirtualUsb() {
    setenv("IOLIBS", VCAM_IOLIBS_DIR, 1);
    setenv("CAMLIBS", VCAM_CAMLIBS_DIR, 1);
}

// A file that cannot be opened reads as empty, which is why the block readers check the size.
std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace gptest
