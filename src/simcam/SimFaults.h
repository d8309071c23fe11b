// Faults the simulated camera produces on demand, for tests and for the
// simulator's settings window. Settings stay until cleared (Reset clears
// all); RaiseEvent acts at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "psdkinc/psTypes.h"

namespace simcam {

// How the Exif block of the pictures is damaged.
enum class SimExifDamage {
    None,
    IfdOffsetPastEnd,   // the Exif IFD pointer of IFD0 points past the segment
    ArrayCountPastEnd,  // the maker note's camera-settings array runs past the segment
};

struct SimTransferCut {
    uint32_t nBytes;  // bytes delivered before the transfer stops
    psResult result;  // what Get release data then returns
};

class CSimFaults {
public:
    // Control `command` fails with `result` (0 clears it) before it acts.
    void FailCommand(uint32_t command, psResult result);
    std::optional<psResult> CommandFailure(uint32_t command) const;

    // The next Get release data that is longer than `bytes` stops after
    // `bytes` bytes and returns `result` (for example
    // Llsdk(COMM_DISCONNECTED)); one transfer only. Shorter transfers (a
    // small thumbnail before its full view) leave the cut armed.
    void CutNextTransfer(uint32_t bytes, psResult result);
    // The cut for a transfer of `length` bytes, disarmed once returned.
    std::optional<SimTransferCut> TakeTransferCut(size_t length);
    // The armed cut, left armed.
    std::optional<SimTransferCut> PendingTransferCut() const;

    // Entropy-coded data of every JPEG the camera makes is damaged after
    // the headers, so decoders see a corrupt scan (and still show most of
    // the picture).
    void SetCorruptJpeg(bool on);
    bool CorruptJpeg() const;
    // The frame header of every JPEG the camera makes declares no pixels,
    // so no decoder can show it; the Exif block stays readable.
    void SetUndecodableJpeg(bool on);
    bool UndecodableJpeg() const;
    void SetExifDamage(SimExifDamage damage);
    SimExifDamage ExifDamage() const;

    // The simulated camera streams every shot and keeps nothing, so it has
    // no card to tell about (command 0x101 is not supported) unless one is
    // set here: a card with this much free space that its shots leave
    // again, as a real camera's do when the program deletes them once saved.
    void SetCardFreeKilobytes(std::optional<uint32_t> kilobytes);
    std::optional<uint32_t> CardFreeKilobytes() const;

    // Raises an event on every open connection, as the camera would, on the
    // owner window's thread. A shutdown-class code (0x40000 | 2, 3, 4, 5, 13)
    // kills the camera first: from then on every operation fails. The
    // about-to-shut-down warning (0x20000 | 5) goes through the power-off
    // decision: answered with 140 the camera stays awake, otherwise it shuts
    // down and raises 0x40000 | 5. Returns the number of connections reached.
    int RaiseEvent(uint32_t eventCode);

    void Reset();

private:
    mutable std::mutex m_mutex;
    std::map<uint32_t, psResult> m_commandFailures;
    std::optional<SimTransferCut> m_transferCut;
    bool m_bCorruptJpeg = false;
    bool m_bUndecodableJpeg = false;
    SimExifDamage m_exifDamage = SimExifDamage::None;
    std::optional<uint32_t> m_cardFreeKilobytes;
};

// The faults in force for the process.
CSimFaults& Faults();

}  // namespace simcam
