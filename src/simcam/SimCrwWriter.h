// CCD raw files in Canon's CIFF heap layout: "II", the header length (26),
// "HEAPCCDR", version 1.2, then the root heap. A heap holds its records, then
// its directory (16-bit entry count, 10-byte entries of tag, size and offset
// counted from the heap's start) and, in its last four bytes, the
// directory's offset. Sub-heaps nest the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "simcam/SimShot.h"

namespace simcam {

namespace CiffTag {
constexpr uint16_t kMakeModel = 0x080A, kFirmware = 0x080B, kOwner = 0x0810;
constexpr uint16_t kTargetImageType = 0x100A, kFocalLength = 0x1029, kShotInfo = 0x102A;
constexpr uint16_t kCameraSettings = 0x102D, kImageFormat = 0x1803, kRecordId = 0x1804;
constexpr uint16_t kTimeStamp = 0x180E, kImageInfo = 0x1810, kExposureInfo = 0x1818;
constexpr uint16_t kRawData = 0x2005, kJpgFromRaw = 0x2007, kCameraObject = 0x2807;
constexpr uint16_t kImageProps = 0x300A, kExifInformation = 0x300B;
}  // namespace CiffTag

constexpr uint32_t kCiffHeaderLength = 26;

class CSimCiffHeap {
public:
    void AddRecord(uint16_t tag, std::vector<uint8_t> data);
    void AddHeap(uint16_t tag, const CSimCiffHeap& heap);
    // Records (each on an even offset), directory, directory offset.
    std::vector<uint8_t> Serialize() const;

private:
    struct Record {
        uint16_t tag;
        std::vector<uint8_t> data;
    };
    std::vector<Record> m_records;
};

// The whole raw file of a shot: root heap with the sensor data (0x2005),
// the full-size JPEG (0x2007) and the image properties with the camera's
// make and model, owner, firmware and the maker-note records.
std::vector<uint8_t> BuildCrw(const SimShot& shot, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& sensorData);

}  // namespace simcam
