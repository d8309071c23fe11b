/*
 * Reads a whole file through CTempFolder and repacks its characters as bytes.
 */
#include "TempDir.h"

namespace fixtures {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    const std::string bytes = CTempFolder::ReadFile(path.string());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace fixtures
