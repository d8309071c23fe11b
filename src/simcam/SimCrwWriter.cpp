/*
 * Builds a complete CIFF raw file in memory from a shot, its JPEG and its sensor data. Small
 * helpers turn shot fields into record bytes, and two functions group those records into
 * sub-heaps. BuildCrw nests the sub-heaps in the image properties, puts these in the root heap,
 * and writes the file header in front. A heap is serialized to plain bytes when it is added to its
 * parent, so the work runs from the innermost heap outwards.
 */
#include "simcam/SimCrwWriter.h"

#include <cmath>
#include <cstring>
#include <string>

#include "simcam/SimIfdBuilder.h"
#include "simcam/SimMakerNote.h"

namespace simcam {

namespace {

// A fieldSize of 0 keeps the natural length plus one terminator. Otherwise the result is exactly
// fieldSize bytes: shorter text is padded with zeros, longer text is cut. With 32, a 40-character
// owner name keeps 31 characters, because the last byte is forced back to zero.
std::vector<uint8_t> Text(const std::string& text, size_t fieldSize = 0) {
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    if (fieldSize > 0) {
        data.resize(fieldSize, 0);
        data.back() = 0;
    }
    return data;
}

std::vector<uint8_t> Shorts(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> data;
    for (uint16_t v : values) AppendU16(data, v);
    return data;
}

// Copies the bit pattern instead of converting the value, so 1.0f goes out as 0x3F800000 in the
// same byte order as the integers.
void AppendFloat(std::vector<uint8_t>& data, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendU32(data, bits);
}

std::vector<uint8_t> ImageInfo(const SimShot& shot) {
    std::vector<uint8_t> data;
    AppendU32(data, uint32_t(shot.size.nWidth));
    AppendU32(data, uint32_t(shot.size.nHeight));
    AppendFloat(data, 1.0f);  // pixel aspect ratio
    AppendU32(data, 0);       // rotation
    AppendU32(data, 10);      // component bit depth
    AppendU32(data, 8);       // colour bit depth
    AppendU32(data, 0);       // colour, not black and white
    return data;
}

std::vector<uint8_t> TimeStamp(const SimShot& shot) {
    std::vector<uint8_t> data;
    AppendU32(data, uint32_t(shot.tTaken));
    AppendU32(data, 0);
    AppendU32(data, 0);
    return data;
}

std::vector<uint8_t> ExposureInfo(const SimShot& shot) {
    std::vector<uint8_t> data;
    // Compensation is held in whole thirds of a stop: -2 becomes about -0.667. Dividing by 3.0
    // avoids integer division, which would give 0.
    AppendFloat(data, float(shot.nExposureCompThirds / 3.0));
    AppendFloat(data, float(TimeValue(shot.dExposureSec)));
    AppendFloat(data, float(ApertureValue(shot.dFNumber)));
    return data;
}

std::vector<uint8_t> ImageFormat() {
    std::vector<uint8_t> data;
    AppendU32(data, 0x00020001);  // CRW
    AppendFloat(data, 0.0f);
    return data;
}

std::vector<uint8_t> U32(uint32_t value) {
    std::vector<uint8_t> data;
    AppendU32(data, value);
    return data;
}

CSimCiffHeap CameraObject(const SimShot& shot) {
    CSimCiffHeap heap;
    // The zero is appended as a char, so it becomes part of the string. Text copies by iterator
    // and does not stop at it, giving one record with make, zero, model, zero.
    std::string makeModel = std::string("Canon") + '\0' + ExifModelName(shot);
    heap.AddRecord(CiffTag::kMakeModel, Text(makeModel));
    heap.AddRecord(CiffTag::kFirmware, Text(shot.pModel->strFirmware, 32));
    heap.AddRecord(CiffTag::kOwner, Text(shot.strOwner, 32));
    return heap;
}

CSimCiffHeap ExifInformation(const SimShot& shot) {
    CSimCiffHeap heap;
    heap.AddRecord(CiffTag::kCameraSettings, Shorts(CameraSettings(shot)));
    heap.AddRecord(CiffTag::kShotInfo, Shorts(ShotInfo(shot)));
    heap.AddRecord(CiffTag::kFocalLength, Shorts(FocalLengthRecord(shot)));
    heap.AddRecord(CiffTag::kImageInfo, ImageInfo(shot));
    heap.AddRecord(CiffTag::kTimeStamp, TimeStamp(shot));
    heap.AddRecord(CiffTag::kExposureInfo, ExposureInfo(shot));
    return heap;
}

}  // namespace

void CSimCiffHeap::AddRecord(uint16_t tag, std::vector<uint8_t> data) {
    m_records.push_back({tag, std::move(data)});
}

void CSimCiffHeap::AddHeap(uint16_t tag, const CSimCiffHeap& heap) {
    m_records.push_back({tag, heap.Serialize()});
}

std::vector<uint8_t> CSimCiffHeap::Serialize() const {
    std::vector<uint8_t> out;
    std::vector<uint32_t> offsets;
    for (const Record& record : m_records) {
        // The pad byte belongs to no record. After a 5-byte record at offset 0 the next one starts
        // at 6, while the directory still gives the first a size of 5.
        if (out.size() % 2) out.push_back(0);
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    if (out.size() % 2) out.push_back(0);
    uint32_t directory = uint32_t(out.size());
    AppendU16(out, uint16_t(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i) {
        AppendU16(out, m_records[i].tag);
        AppendU32(out, uint32_t(m_records[i].data.size()));
        AppendU32(out, offsets[i]);
    }
    // These must stay the heap's last four bytes, because a reader starts from the end of the heap
    // to find the directory.
    AppendU32(out, directory);
    return out;
}

std::vector<uint8_t> BuildCrw(const SimShot& shot, const std::vector<uint8_t>& jpeg,
                              const std::vector<uint8_t>& sensorData) {
    CSimCiffHeap props;
    props.AddRecord(CiffTag::kTargetImageType, Shorts({0}));  // real-world subject
    props.AddRecord(CiffTag::kImageFormat, ImageFormat());
    props.AddRecord(CiffTag::kRecordId, U32(1));
    props.AddHeap(CiffTag::kCameraObject, CameraObject(shot));
    props.AddHeap(CiffTag::kExifInformation, ExifInformation(shot));

    CSimCiffHeap root;
    root.AddRecord(CiffTag::kRawData, sensorData);
    root.AddRecord(CiffTag::kJpgFromRaw, jpeg);
    // AddHeap takes a snapshot, so props must be complete here; a record added to it later would
    // not reach the file.
    root.AddHeap(CiffTag::kImageProps, props);

    std::vector<uint8_t> file = {'I', 'I'};
    AppendU32(file, kCiffHeaderLength);
    for (char c : std::string("HEAPCCDR")) file.push_back(uint8_t(c));
    AppendU32(file, 0x00010002);  // version 1.2
    // The fields so far take 2 + 4 + 8 + 4 = 18 bytes; eight zeros fill the header up to the
    // length it declares, where the root heap begins.
    file.resize(kCiffHeaderLength, 0);
    std::vector<uint8_t> heap = root.Serialize();
    file.insert(file.end(), heap.begin(), heap.end());
    return file;
}

}  // namespace simcam
