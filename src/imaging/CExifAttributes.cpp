#include "imaging/CExifAttributes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

enum : uint8_t {
    kMarkerPrefix = 0xFF,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kApp1 = 0xE1,
};

// APP1: 2 length bytes, "Exif", 2 zero bytes, then the TIFF header.
constexpr uint64_t kTiffStartInApp1 = 8;
constexpr uint16_t kTiffMagic = 42;
constexpr uint64_t kIfdEntrySize = 12;

enum : uint16_t {
    kTagModel = 272,
    kTagDateTime = 306,
    kTagExifIfd = 34665,
    kTagExposureTime = 33434,
    kTagFNumber = 33437,
    kTagExposureBias = 37380,
    kTagSubjectDistance = 37382,
    kTagMeteringMode = 37383,
    kTagFocalLength = 37386,
    kTagMakerNote = 37500,
    kTagPixelXDimension = 40962,
    kTagPixelYDimension = 40963,
};

enum : uint16_t {
    kMakerCameraSettings = 1,
    kMakerShotInfo = 4,
    kMakerFirmware = 7,
    kMakerOwner = 9,
};

enum : uint16_t {
    kTypeAscii = 2,
    kTypeShort = 3,
    kTypeLong = 4,
    kTypeRational = 5,
    kTypeSRational = 10
};

// Real pictures hold a few dozen entries. Exif and maker-note pointers can be
// repeated and nested so that walking them would take hours; past this many
// entries the block is taken to be damaged.
constexpr uint32_t kMaxEntriesPerPicture = 1u << 20;

// Sets `field` to names[value] when the value has a name; else leaves it.
template <size_t N>
void SetNamed(std::string& field, uint16_t value, const std::array<const char*, N>& names) {
    if (value < N) field = names[value];
}

const char* ContrastName(uint16_t value) {
    if (value == 0) return "Normal";
    if (value == 1) return "High";
    return "Low";
}

const std::array<const char*, 7> kFlashNames = {"Off",
                                                "Auto",
                                                "On",
                                                "Red eye reduction",
                                                "Slow synchro",
                                                "Auto + red eye reduction",
                                                "On + red eye reduction"};
const std::array<const char*, 6> kProgramNames = {nullptr, "Program", "Tv",
                                                  "Av",    "Manual",  "A-DEP"};
const std::array<const char*, 12> kSceneNames = {
    "Auto",         "Manual",      "Landscape",       "Fast shutter",
    "Slow shutter", "Night scene", "Black and white", "Sepia",
    "Portrait",     "Sports",      "Close-up",        "Pan focus"};
const std::array<const char*, 7> kWhiteBalanceNames = {
    "Auto", "Daylight", "Cloudy", "Tungsten", "Fluorescent", "Flash", "Custom"};

const char* QualityName(uint16_t value) {
    switch (value) {
        case 2:
            return "Normal";
        case 3:
            return "Fine";
        case 4:
            return "CCD Raw";
        case 5:
            return "Super fine";
        default:
            return "Unknown";
    }
}

const char* IsoName(uint16_t value) {
    switch (value) {
        case 15:
            return "Auto";
        case 16:
            return "50";
        case 17:
            return "100";
        case 18:
            return "200";
        case 19:
            return "400";
        default:
            return nullptr;
    }
}

// Focal lengths the G1/G2 settings array stores as codes, in mm.
bool FocalLengthOfCode(uint16_t code, double& mm) {
    switch (code) {
        case 67:
            mm = 7.0;
            return true;
        case 68:
            mm = 7.5;
            return true;
        case 69:
            mm = 8.3;
            return true;
        case 71:
            mm = 9.3;
            return true;
        case 73:
            mm = 10.8;
            return true;
        case 76:
            mm = 12.5;
            return true;
        default:
            return false;
    }
}

// Number texts are built with to_chars: the same as printf in the C locale,
// whatever locale the program runs in.
std::string FormatNumber(double value, std::chars_format format, int precision) {
    char text[400];
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), value, format, precision);
    if (error != std::errc{}) return "?";
    return std::string(text, end);
}

// printf's %g: up to 6 significant digits, no trailing zeros.
std::string General(double value) {
    return FormatNumber(value, std::chars_format::general, 6);
}

std::string WholeNumber(double value) {
    return FormatNumber(value, std::chars_format::fixed, 0);
}

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    });
    return text;
}

}  // namespace

CExifAttributes::CExifAttributes(const uint8_t* data, uint32_t length) : m_picture(data, length) {
    if (data == nullptr || length == 0) return;
    ParseMarkers();
    if (m_strQuality == "CCD Raw") {
        m_nWidth = 2048;
        m_nHeight = 1536;
    }
}

uint8_t CExifAttributes::ReadByte() {
    return m_picture.U8(m_nCursor++);
}

// Segment by segment until a byte that does not start a marker. The walk
// carries on past start-of-scan; it ends at the first non-0xFF byte after a
// segment, which in a real picture is the entropy-coded data.
void CExifAttributes::ParseMarkers() {
    while (m_nCursor < m_picture.Size()) {
        if (ReadByte() != kMarkerPrefix) return;
        const uint8_t marker = ReadByte();
        if (marker == kStartOfImage || marker == kEndOfImage) continue;
        const uint64_t segmentStart = m_nCursor;
        const uint8_t high = ReadByte();  // two statements: the reads must happen in order
        const uint16_t length = static_cast<uint16_t>(high << 8 | ReadByte());
        // A length must count at least its own two bytes; anything less
        // would walk backwards, so the walk ends there.
        if (length < 2) return;
        if (m_nCursor < m_picture.Size() && marker == kApp1) {
            const uint64_t present = m_picture.Size() - segmentStart;
            ParseApp1(segmentStart, std::min<uint64_t>(length, present));
        }
        m_nCursor = segmentStart + length;
    }
}

void CExifAttributes::ParseApp1(uint64_t segmentStart, uint64_t segmentLength) {
    if (segmentLength < kTiffStartInApp1) return;
    if (std::memcmp(m_picture.Bytes(segmentStart + 2, 4), "Exif", 4) != 0) return;
    m_bHasExif = true;
    const uint64_t tiffStart = segmentStart + kTiffStartInApp1;
    const uint64_t tiffSize = segmentLength - kTiffStartInApp1;
    m_tiff = CExifReader(m_picture.Bytes(tiffStart, tiffSize), tiffSize);
    const uint8_t* order = m_tiff.Bytes(0, 2);
    if (order[0] == 'I' && order[1] == 'I') {
        m_bIntel = true;
    } else if (order[0] == 'M' && order[1] == 'M') {
        m_bIntel = false;
    } else {
        return;
    }
    m_tiff.SetLittleEndian(m_bIntel);
    if (ReadU16(2) != kTiffMagic) return;
    ParseIfd0(ReadU32(4));
}

// The offset of entry `index` of the IFD at `ifdOffset`, counted against
// the damaged-data budget.
uint64_t CExifAttributes::NextEntry(uint64_t ifdOffset, uint32_t index) {
    if (++m_nEntriesRead > kMaxEntriesPerPicture) throw kExifOverrun;
    return ifdOffset + 2 + kIfdEntrySize * index;
}

void CExifAttributes::ParseIfd0(uint64_t offset) {
    const uint16_t count = ReadU16(offset);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = NextEntry(offset, i);
        switch (ReadU16(entry)) {
            case kTagModel:
                m_strModel = ReadAscii(entry);
                break;
            case kTagDateTime:
                m_strDateTime = ReadAscii(entry);
                break;
            case kTagExifIfd:
                ParseExifIfd(ReadU32(entry + 8));
                break;
            default:
                break;
        }
    }
}

void CExifAttributes::ParseExifIfd(uint64_t offset) {
    const uint16_t count = ReadU16(offset);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = NextEntry(offset, i);
        switch (ReadU16(entry)) {
            case kTagExposureTime:
                m_dExposureTime = ReadRational(entry);
                break;
            case kTagFNumber:
                m_dAperture = ReadRational(entry);
                break;
            case kTagExposureBias:
                m_dExposureComp = ReadRational(entry);
                break;
            case kTagSubjectDistance:
                m_dSubjectDistance = ReadRational(entry);
                break;
            case kTagMeteringMode: {
                const uint16_t mode = ReadShort(entry);
                if (mode == 1) m_strMetering = "Average";
                if (mode == 2) m_strMetering = "Centre-weighted average";
                break;
            }
            case kTagFocalLength:
                m_dFocalLength = ReadRational(entry);
                break;
            case kTagMakerNote:
                ParseMakerNote(ReadU32(entry + 8));
                break;
            case kTagPixelXDimension:
                m_nWidth = ReadDimension(entry);
                break;
            case kTagPixelYDimension:
                m_nHeight = ReadDimension(entry);
                break;
            default:
                break;
        }
    }
}

void CExifAttributes::ParseMakerNote(uint64_t offset) {
    const uint16_t count = ReadU16(offset);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = NextEntry(offset, i);
        switch (ReadU16(entry)) {
            case kMakerCameraSettings:
                ApplyCameraSettings(ReadArray(entry));
                break;
            case kMakerShotInfo:
                ApplyShotInfo(ReadArray(entry));
                break;
            case kMakerFirmware:
                m_strFirmware = ReadAscii(entry);
                break;
            case kMakerOwner:
                m_strOwner = ReadAscii(entry);
                break;
            default:
                break;
        }
    }
}

void CExifAttributes::ApplyCameraSettings(const ValueArray& settings) {
    if (settings.Has(1)) m_bMacro = At(settings, 1) == 1;
    if (settings.Has(2)) m_dSelfTimer = At(settings, 2) / 10.0;
    if (settings.Has(3)) m_strQuality = QualityName(At(settings, 3));
    if (settings.Has(4)) SetNamed(m_strFlash, At(settings, 4), kFlashNames);
    if (settings.Has(5)) {
        m_strDrive = At(settings, 5) != 0 ? "Continuous shooting" : "Single frame shooting";
    }
    if (settings.Has(13)) m_strContrast = ContrastName(At(settings, 13));
    if (settings.Has(14)) m_strSaturation = ContrastName(At(settings, 14));
    if (settings.Has(15)) m_strSharpness = ContrastName(At(settings, 15));
    if (settings.Has(16)) {
        if (const char* iso = IsoName(At(settings, 16))) m_strIso = iso;
    }
    if (settings.Has(20)) {
        const uint16_t program = At(settings, 20);
        if (program == 0) {
            if (settings.Has(11)) SetNamed(m_strExposureMode, At(settings, 11), kSceneNames);
        } else if (program < kProgramNames.size()) {
            m_strExposureMode = kProgramNames[program];
        }
    }
    if (settings.Has(26)) FocalLengthOfCode(At(settings, 26), m_dFocalLength);
    if (settings.Has(32)) m_strAfMode = At(settings, 32) != 0 ? "Continuous" : "Single";
    m_bStabilised = settings.Has(34) && At(settings, 34) == 1;
}

void CExifAttributes::ApplyShotInfo(const ValueArray& shotInfo) {
    if (shotInfo.Has(7)) SetNamed(m_strWhiteBalance, At(shotInfo, 7), kWhiteBalanceNames);
    if (shotInfo.Has(15)) {
        int32_t steps = At(shotInfo, 15);
        if (steps > 32768) steps -= 65536;
        m_dFlashComp = steps / 32.0;
    }
}

// Type 2 only. Up to 4 characters sit in the value field itself, longer
// strings at the value offset; the text ends at its first zero byte.
std::string CExifAttributes::ReadAscii(uint64_t entry) const {
    if (ReadU16(entry + 2) != kTypeAscii) return std::string();
    const uint32_t count = ReadU32(entry + 4);
    const uint64_t at = count <= 4 ? entry + 8 : ReadU32(entry + 8);
    const char* text = reinterpret_cast<const char*>(m_tiff.Bytes(at, count));
    const void* zero = std::memchr(text, 0, count);
    std::string value(text, zero ? static_cast<const char*>(zero) : text + count);
    // A camera's strings end up in text lines and on terminals: a line break
    // or an escape sequence inside one must not act as one.
    for (char& c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return value;
}

// Numerator and denominator both as signed 32-bit; a zero denominator gives 0.
double CExifAttributes::ReadRational(uint64_t entry) const {
    const uint16_t type = ReadU16(entry + 2);
    if (type != kTypeRational && type != kTypeSRational) return 0.0;
    const uint32_t at = ReadU32(entry + 8);
    const auto numerator = static_cast<int32_t>(ReadU32(at));
    const auto denominator = static_cast<int32_t>(ReadU32(uint64_t{at} + 4));
    if (denominator == 0) return 0.0;
    return static_cast<double>(numerator) / denominator;
}

uint16_t CExifAttributes::ReadShort(uint64_t entry) const {
    if (ReadU16(entry + 2) != kTypeShort) return 0;
    return ReadU16(entry + 8);
}

// Exif allows the pixel dimensions as SHORT or LONG; both are read.
int32_t CExifAttributes::ReadDimension(uint64_t entry) const {
    if (ReadU16(entry + 2) == kTypeLong) return static_cast<int32_t>(ReadU32(entry + 8));
    return ReadShort(entry);
}

// The whole array must lie inside the block, even the values not used.
CExifAttributes::ValueArray CExifAttributes::ReadArray(uint64_t entry) const {
    const uint32_t count = ReadU32(entry + 4);
    const uint32_t at = ReadU32(entry + 8);
    m_tiff.Bytes(at, uint64_t{count} * 2);
    return ValueArray{at, count};
}

uint16_t CExifAttributes::At(const ValueArray& array, uint32_t index) const {
    return ReadU16(array.offset + uint64_t{index} * 2);
}

// Long exposures in seconds, short ones as a fraction 1/n with n the whole
// part of the reciprocal. A time of 0 (tag missing) or below prints as
// seconds ("0 sec"), so nothing is ever divided by zero.
std::string CExifAttributes::ShutterSpeedText() const {
    if (m_dExposureTime > 0.0 && m_dExposureTime < 0.3) {
        return "1/" + WholeNumber(std::trunc(1.0 / m_dExposureTime)) + " sec";
    }
    return General(m_dExposureTime) + " sec";
}

std::string CExifAttributes::GetAttributeText() const {
    std::string text = "Camera Model: " + m_strModel;
    text += "\r\nFirmware: " + m_strFirmware;
    if (!m_strOwner.empty()) text += "\r\nOwner: " + m_strOwner;
    text += "\r\nDate/Time: " + m_strDateTime;
    text += "\r\nShutter speed: " + ShutterSpeedText();
    text += "\r\nAperture: " + General(m_dAperture);
    text += "\r\nExposure mode: " + m_strExposureMode;
    text += "\r\nExposure compensation: " + FormatCompensation(m_dExposureComp);
    text += "\r\nFlash: " + m_strFlash;
    if (m_strFlash != "Off") {
        text += "\r\nFlash exposure compensation: " + FormatCompensation(m_dFlashComp);
    }
    text += "\r\nMetering mode: " + m_strMetering;
    text += "\r\nShooting mode: " + m_strDrive;
    if (m_dSelfTimer > 0.0) text += "\r\nSelf-timer: " + General(m_dSelfTimer) + " secs";
    text += "\r\nISO: " + m_strIso;
    text +=
        "\r\nFocal length: " + FormatNumber(m_dFocalLength, std::chars_format::fixed, 1) + " mm";
    text += "\r\nSubject distance: " + General(m_dSubjectDistance) + " m";
    if (ToLower(m_strModel).find("pro90") != std::string::npos) {
        text += m_bStabilised ? "\r\nImage Stabilisation: On" : "\r\nImage Stabilisation: Off";
    } else {
        text += m_bMacro ? "\r\nMacro focus: On" : "\r\nMacro focus: Off";
    }
    text += "\r\nAF mode: " + m_strAfMode;
    text += "\r\nImage size: " + std::to_string(m_nWidth) + " x " + std::to_string(m_nHeight);
    text += "\r\nImage quality: " + m_strQuality;
    text += "\r\nWhite balance: " + m_strWhiteBalance;
    text += "\r\nSaturation: " + m_strSaturation;
    text += "\r\nSharpness: " + m_strSharpness;
    text += "\r\nContrast: " + m_strContrast;
    return text;
}

std::string CExifAttributes::GetSummaryText() const {
    return ShutterSpeedText() + ", f/" + General(m_dAperture);
}

std::string CExifAttributes::FormatCompensation(double ev) {
    const double magnitude = std::fabs(ev);
    if (magnitude < 0.01) return "0";
    std::string text = ev < 0 ? "-" : "+";
    const double whole = std::trunc(magnitude + 0.05);
    const double thirds = (magnitude - whole) * 3;
    if (whole > 0) text += WholeNumber(whole);
    const char* fraction = thirds > 1.8 ? "2/3" : thirds > 0.8 ? "1/3" : nullptr;
    if (fraction != nullptr) {
        if (whole > 0) text += ' ';
        text += fraction;
    }
    return text;
}
