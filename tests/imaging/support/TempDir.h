// The temporary folder under the names the command-line tests use: a
// CTempFolder whose paths are std::filesystem paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/CTempFolder.h"

namespace fixtures {

class TempDir {
public:
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return m_folder.Write(name, bytes);
    }

private:
    CTempFolder m_folder;
    std::filesystem::path m_path{m_folder.Path()};
};

// A file read whole; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

}  // namespace fixtures
