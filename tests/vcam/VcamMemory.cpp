/*
 * Stores the camera's memory as key=value text and reads it back. The settings block and the owner
 * go through hex, since both may hold bytes, such as a newline, that would break the line format.
 * An unusable block discards the whole memory, while the other values fall back to zero, false or
 * empty.
 */
#include "VcamMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace vcam {

namespace {

std::string Hex(const uint8_t* bytes, size_t size) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

bool FromHex(const std::string& text, uint8_t* bytes, size_t size) {
    // The text must fill the target exactly, so a block saved with another struct size is refused.
    if (text.size() != size * 2) return false;
    for (size_t i = 0; i < size; ++i) {
        char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        char* end = nullptr;
        long value = std::strtol(pair, &end, 16);
        // strtol stops at the first character that is not a hex digit: "0g" ends after one
        // character and is rejected.
        if (end != pair + 2) return false;
        bytes[i] = uint8_t(value);
    }
    return true;
}

}  // namespace

std::optional<CVcamMemory> LoadMemory(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        // Splits at the first '=' only; lines without one are skipped, and a repeated key keeps
        // its last value.
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    CVcamMemory memory;
    if (!FromHex(values["block"], reinterpret_cast<uint8_t*>(&memory.m_block),
                 sizeof memory.m_block))
        return std::nullopt;
    memory.m_nZoom = uint32_t(std::strtoul(values["zoom"].c_str(), nullptr, 10));
    const std::string owner = values["owner"];
    // Halving rounds down, so an odd length such as 3 gives 1 byte, fails the length check in
    // FromHex and leaves the owner empty.
    memory.m_strOwner.resize(owner.size() / 2);
    if (!FromHex(owner, reinterpret_cast<uint8_t*>(memory.m_strOwner.data()),
                 memory.m_strOwner.size()))
        memory.m_strOwner.clear();
    memory.m_nTransferMode = uint32_t(std::strtoul(values["transfer_mode"].c_str(), nullptr, 10));
    memory.m_bWoken = values["woken"] == "1";
    memory.m_nLastNumber = std::atoi(values["last_number"].c_str());
    return memory;
}

void SaveMemory(const std::string& path, const CVcamMemory& memory) {
    // Written aside and renamed: the next process reads the old memory or
    // the new one, never half of it.
    {
        std::ofstream out(path + ".new");
        out << "block="
            << Hex(reinterpret_cast<const uint8_t*>(&memory.m_block), sizeof memory.m_block)
            << "\n";
        out << "zoom=" << memory.m_nZoom << "\n";
        // The owner in hex too: the camera takes any bytes for a name.
        out << "owner="
            << Hex(reinterpret_cast<const uint8_t*>(memory.m_strOwner.data()),
                   memory.m_strOwner.size())
            << "\n";
        out << "transfer_mode=" << memory.m_nTransferMode << "\n";
        out << "woken=" << (memory.m_bWoken ? 1 : 0) << "\n";
        out << "last_number=" << memory.m_nLastNumber << "\n";
    }
    // The stream was closed at the end of the block above, so its buffer has been written out
    // before the rename. With the error code a failed rename does not throw, and the previous file
    // stays in place.
    std::error_code error;
    std::filesystem::rename(path + ".new", path, error);
}

}  // namespace vcam
