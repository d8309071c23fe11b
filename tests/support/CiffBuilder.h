// Hand-built Canon CIFF heaps (CCD raw files): a 26-byte header, the data
// blocks, the root directory and, in the last 4 bytes, the directory's
// offset from the header's end. Little-endian throughout.
#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

class CiffBuilder {
public:
    static constexpr uint32_t kHeaderLength = 26;

    // A directory entry whose data is `data`, stored in the heap.
    CiffBuilder& Add(uint16_t tag, const std::vector<uint8_t>& data);
    // A directory entry with the size and offset given as they are (for
    // entries that point anywhere at all).
    CiffBuilder& AddRaw(uint16_t tag, uint32_t size, uint32_t offset);

    std::vector<uint8_t> Build() const;

private:
    struct DirectoryEntry {
        uint16_t tag;
        uint32_t size;
        uint32_t offset;
    };
    std::vector<uint8_t> m_heap;  // data blocks, starting at the header's end
    std::vector<DirectoryEntry> m_entries;
};

}  // namespace fixtures
