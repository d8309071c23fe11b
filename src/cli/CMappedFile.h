// A file read through a mapping: its pages come in as they are touched, and
// nothing is copied. While a mapping is open, a file that another program
// shortens under it ends the command with a message instead of a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CMappedFile {
public:
    // How the bytes will be read: front to back (read ahead), or a few
    // places (only the pages touched are read).
    enum class Access { kSequential, kRandom };

    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // False with `error` saying why. Files the imaging layer cannot take
    // (4 GiB and more) are refused; an empty file maps to no bytes.
    bool Open(const std::string& path, Access access, std::string& error);

    // Lets the pages wholly inside [begin, begin + count) go: they leave the
    // program's memory, and would be read from the file again if touched.
    // For bytes read front to back that will not be needed again.
    void Release(const uint8_t* begin, size_t count) const;

    const uint8_t* Data() const { return m_pData; }
    uint32_t Size() const { return static_cast<uint32_t>(m_nSize); }

private:
    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
};
