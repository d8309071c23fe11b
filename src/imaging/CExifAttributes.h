// The shooting attributes of one picture, read from its Exif block (JPEG
// APP1) and its Canon maker note, and the two texts made from them: the
// attribute text of the Image Attributes dialog and the one-line summary.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/CExifReader.h"
#include "imaging/ExifException.h"

class CExifAttributes {
public:
    // Parses at once; the bytes are only read, and only during the call.
    // Throws ExifException when a read would go beyond the picture's bytes or
    // beyond its Exif block. A picture without Exif gives empty texts and zeros.
    CExifAttributes(const uint8_t* data, uint32_t length);

    // One labelled line per setting, lines joined by CR LF, no final break.
    std::string GetAttributeText() const;
    // Shutter speed and aperture: "1/125 sec, f/4.5".
    std::string GetSummaryText() const;
    // An EV value in thirds: "0", "+1/3", "-1 2/3", "+2".
    static std::string FormatCompensation(double ev);

    bool IsIntel() const { return m_bIntel; }
    // When the picture was taken, as the camera writes it ("2026:12:18
    // 20:30:11", its own clock, no zone); empty when it says nothing.
    const std::string& GetDateTime() const { return m_strDateTime; }
    // Whether the picture has an Exif block at all.
    bool HasExif() const { return m_bHasExif; }

private:
    // A maker-note array of 16-bit values whose bytes are known to lie inside
    // the Exif block; indices past its end are absent.
    struct ValueArray {
        uint64_t offset;
        uint32_t count;
        bool Has(uint32_t index) const { return index < count; }
    };

    void ParseMarkers();
    uint8_t ReadByte();
    void ParseApp1(uint64_t segmentStart, uint64_t segmentLength);
    void ParseIfd0(uint64_t offset);
    void ParseExifIfd(uint64_t offset);
    void ParseMakerNote(uint64_t offset);
    void ApplyCameraSettings(const ValueArray& settings);
    void ApplyShotInfo(const ValueArray& shotInfo);
    uint64_t NextEntry(uint64_t ifdOffset, uint32_t index);

    uint16_t ReadU16(uint64_t offset) const { return m_tiff.U16(offset); }
    uint32_t ReadU32(uint64_t offset) const { return m_tiff.U32(offset); }
    std::string ReadAscii(uint64_t entry) const;
    double ReadRational(uint64_t entry) const;
    uint16_t ReadShort(uint64_t entry) const;
    int32_t ReadDimension(uint64_t entry) const;
    ValueArray ReadArray(uint64_t entry) const;
    uint16_t At(const ValueArray& array, uint32_t index) const;

    std::string ShutterSpeedText() const;

    bool m_bStabilised = false;
    double m_dSelfTimer = 0.0;
    double m_dFocalLength = 0.0;
    double m_dSubjectDistance = 0.0;
    double m_dAperture = 0.0;
    double m_dExposureTime = 0.0;
    double m_dExposureComp = 0.0;
    double m_dFlashComp = 0.0;
    std::string m_strDateTime;
    std::string m_strModel;
    std::string m_strFirmware;
    std::string m_strMetering;
    std::string m_strOwner;
    std::string m_strFlash;
    std::string m_strDrive;
    std::string m_strAfMode;
    std::string m_strQuality;
    std::string m_strContrast;
    std::string m_strSaturation;
    std::string m_strSharpness;
    std::string m_strIso;
    std::string m_strExposureMode;
    std::string m_strWhiteBalance;
    bool m_bMacro = false;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bIntel = false;
    bool m_bHasExif = false;

    CExifReader m_picture;  // the whole picture, for the marker walk
    uint64_t m_nCursor = 0;
    CExifReader m_tiff;  // the TIFF block of the APP1 segment being read
    uint32_t m_nEntriesRead = 0;
};
