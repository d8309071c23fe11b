/*
 * Makes a uniquely named folder, writes and reads files in it, and deletes the whole tree in the
 * destructor. Clean-up ignores errors, because a destructor must not throw, while the constructor
 * and Write do throw.
 */
#include "support/CTempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

CTempFolder::CTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "shotlinker-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_strPath = pattern;
}

CTempFolder::~CTempFolder() {
    std::error_code ignored;
    // Folders a test made read-only must be writable again to be removed.
    fs::permissions(m_strPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The iterator enters a folder only when it is incremented, so each folder gets its
    // permissions back just before it is opened. Links are passed over, since changing their
    // permissions would reach the target.
    for (auto it = fs::recursive_directory_iterator(m_strPath, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_strPath, ignored);
}

std::string CTempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = *this / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open is caught here too, as the stream stays in its failed state through the write.
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
}

std::string CTempFolder::ReadFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool CTempFolder::FileExists(const std::string& hostPath) {
    return fs::exists(hostPath);
}
