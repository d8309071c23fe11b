// The shots taken in this connection that the program is not done with yet, by the number the
// release events carry in their word 0. Written on the worker thread after a capture, read on the
// owner's thread by Get release data.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gpcam {

struct GpShot {
    uint32_t nNumber = 0;
    std::string strFolder;  // on the camera's card
    std::string strName;
    bool bRaw = false;               // a CRW file: its thumbnail is the THM file
    std::vector<uint8_t> thumbnail;  // fetched with the capture; empty if none
    bool bThumbnailTaken = false;
    bool bFullViewTaken = false;
};

class CGpShotTable {
public:
    // Adds a shot under the next number and returns that number. Only the
    // most recent shots are kept: an old shot the program never fetched is
    // forgotten (its files stay on the card).
    uint32_t Add(GpShot shot);
    std::optional<GpShot> Find(uint32_t number) const;
    // Marks a picture of the shot fetched.
    void MarkTaken(uint32_t number, bool fullView);
    // Drops a shot the program is done with.
    void Remove(uint32_t number);

    static constexpr size_t kKept = 8;

private:
    mutable std::mutex m_mutex;
    std::deque<GpShot> m_shots;
    uint32_t m_nLast = 0;
};

}  // namespace gpcam
