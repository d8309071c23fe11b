/*
 * Collects data blocks and directory entries, then lays them out as header, heap, directory and
 * directory offset. Entries keep the order in which they were added.
 */
#include "support/CiffBuilder.h"

namespace fixtures {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

CiffBuilder& CiffBuilder::Add(uint16_t tag, const std::vector<uint8_t>& data) {
    // The heap size before the append is the block's offset: blocks of 10 and 4 bytes get offsets
    // 0 and 10.
    m_entries.push_back(
        {tag, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(m_heap.size())});
    m_heap.insert(m_heap.end(), data.begin(), data.end());
    return *this;
}

CiffBuilder& CiffBuilder::AddRaw(uint16_t tag, uint32_t size, uint32_t offset) {
    m_entries.push_back({tag, size, offset});
    return *this;
}

std::vector<uint8_t> CiffBuilder::Build() const {
    std::vector<uint8_t> file = {'I', 'I'};
    Put32(file, kHeaderLength);
    for (const char c : {'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'})
        file.push_back(static_cast<uint8_t>(c));
    Put32(file, 0x00010002);
    // The fields so far take 18 bytes; zeros fill the header up to 26.
    file.resize(kHeaderLength, 0);
    file.insert(file.end(), m_heap.begin(), m_heap.end());
    // Offsets count from the header's end, so the directory's offset equals the heap size. With 14
    // heap bytes it is 14, which is byte 40 of the file.
    const uint32_t directory = static_cast<uint32_t>(m_heap.size());
    Put16(file, static_cast<uint16_t>(m_entries.size()));
    for (const DirectoryEntry& entry : m_entries) {
        Put16(file, entry.tag);
        Put32(file, entry.size);
        Put32(file, entry.offset);
    }
    Put32(file, directory);
    return file;
}

}  // namespace fixtures
