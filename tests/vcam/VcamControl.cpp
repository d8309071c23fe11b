/*
 * Keeps a virtual camera's settings and reports as plain files in its folder, and works out which
 * cameras are on the bus. Nothing is cached: each Get parses camera.conf again, and Set reads it,
 * changes one key and writes the whole file back. CameraFolders supplies the bus order, and PortOf
 * turns a position in it into a port name.
 */
#include "VcamControl.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vcam {

namespace {

// The G2 row has to stay first, because ModelIds falls back to row 0 for a key it does not find.
const VcamModelIds kModels[] = {
    {"G2", "PowerShot G2", "Canon PowerShot G2", 0x3055, 1, 0x01000000},
    {"G1", "PowerShot G1", "Canon PowerShot G1", 0x3048, 0, 0x01000000},
    {"Pro90", "PowerShot Pro90 IS", "Canon PowerShot Pro90 IS", 0x3049, 0, 0x01010000},
};

}  // namespace

const VcamModelIds& ModelIds(const std::string& key) {
    for (const VcamModelIds& ids : kModels)
        if (key == ids.pszKey) return ids;
    return kModels[0];
}

// Splits at the first '=', so a value may contain more of them. Spaces are kept, the last of
// duplicate keys wins, and a missing file gives an empty map.
std::map<std::string, std::string> CVcamControl::Read() const {
    std::map<std::string, std::string> values;
    std::ifstream in(m_folder + "/camera.conf");
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string CVcamControl::Get(const std::string& key, const std::string& fallback) const {
    std::map<std::string, std::string> values = Read();
    auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

// A missing or empty value gives the fallback, but text without a leading number gives 0. Base 0
// lets "0x10" read as 16 and "010" as 8.
long CVcamControl::GetNumber(const std::string& key, long fallback) const {
    std::string text = Get(key);
    if (text.empty()) return fallback;
    return std::strtol(text.c_str(), nullptr, 0);
}

// Lines without '=' do not survive the rewrite, and the keys come out sorted.
void CVcamControl::Set(const std::string& key, const std::string& value) const {
    std::map<std::string, std::string> values = Read();
    values[key] = value;
    // Written aside and renamed, so a reader never sees half a file.
    std::string path = m_folder + "/camera.conf";
    {
        // The inner block closes the stream, flushing it, before the rename puts the file in
        // place.
        std::ofstream out(path + ".new");
        for (const auto& [k, v] : values) out << k << "=" << v << "\n";
    }
    std::filesystem::rename(path + ".new", path);
}

void CVcamControl::Log(const std::string& line) const {
    std::ofstream out(m_folder + "/commands.log", std::ios::app);
    out << line << "\n";
}

// Replaces the file by the same write-and-rename steps as Set, so a reader gets the old or the new
// contents whole.
void CVcamControl::WriteBytes(const std::string& name, const uint8_t* data, size_t size) const {
    std::string path = m_folder + "/" + name;
    {
        std::ofstream out(path + ".new", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::filesystem::rename(path + ".new", path);
}

// Empty names are skipped and take no index: "a::b" gives a at 0 and b at 1. A folder path cannot
// itself contain ':'.
std::vector<std::string> CameraFolders() {
    std::vector<std::string> folders;
    const char* value = std::getenv(kCamerasVariable);
    if (value == nullptr) return folders;
    std::stringstream list(value);
    std::string folder;
    while (std::getline(list, folder, ':'))
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}

// Index 0 gives "usb:001,005" and index 1 "usb:001,006". Without a "port" setting, a camera's port
// therefore shifts when one before it leaves the list.
std::string PortOf(const CVcamControl& control, size_t index) {
    std::string port = control.Get("port");
    if (!port.empty()) return port;
    char text[32];
    std::snprintf(text, sizeof text, "usb:001,%03zu", 5 + index);
    return text;
}

}  // namespace vcam
