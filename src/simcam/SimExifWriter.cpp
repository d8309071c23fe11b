/*
 * Lays out the Exif data of a picture as one growing TIFF buffer. Three functions fill IFD
 * builders from the shot; BuildExif appends the results one after another and patches the pointers
 * between them once the positions are known. Deliberate damage is applied last, on the finished
 * offsets, and the Exif header is then put in front. Values are stored as rationals, rounded to
 * tenths, hundredths or 32nds according to the tag.
 */
#include "simcam/SimExifWriter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "simcam/SimIfdBuilder.h"
#include "simcam/SimMakerNote.h"

namespace simcam {

namespace {

// A zero numerator works too: 0/10 has the divisor 10 and becomes 0/1. The test on g also avoids
// dividing by zero when both numbers are 0.
SimRational Reduced(uint32_t num, uint32_t den) {
    uint32_t g = std::gcd(num, den);
    if (g > 1) return {num / g, den / g};
    return {num, den};
}

// For values that are not negative, since the result is unsigned: 2.8 gives 28/10, reduced to
// 14/5.
SimRational Tenths(double value) {
    return Reduced(uint32_t(std::lround(value * 10)), 10);
}

// Drops the sign to fit an unsigned rational and rounds to the nearest 32nd: 2.97 becomes 95/32.
// The denominator stays 32, without reduction.
SimRational Apex(double value) {
    return {uint32_t(std::lround(std::abs(value) * 32)), 32};
}

// TIFF wants the entries of an IFD sorted by tag, and the calls here and in the two builders below
// run in ascending order; a new tag belongs in its numeric place.
CSimIfdBuilder Ifd0(const SimShot& shot, const std::string& dateTime) {
    CSimIfdBuilder ifd;
    ifd.AddAscii(ExifTag::kMake, "Canon");
    ifd.AddAscii(ExifTag::kModel, ExifModelName(shot), 32);
    ifd.AddShort(ExifTag::kOrientation, 1);
    ifd.AddRational(ExifTag::kXResolution, 180, 1);
    ifd.AddRational(ExifTag::kYResolution, 180, 1);
    ifd.AddShort(ExifTag::kResolutionUnit, 2);
    ifd.AddAscii(ExifTag::kDateTime, dateTime);
    ifd.AddShort(ExifTag::kYCbCrPositioning, 1);
    ifd.AddLong(ExifTag::kExifIfd, 0);  // patched once the Exif IFD is placed
    return ifd;
}

CSimIfdBuilder ExifIfd(const SimShot& shot, const std::string& dateTime) {
    CSimIfdBuilder ifd;
    SimRational exposure = ExposureRational(shot.dExposureSec);
    SimRational fNumber = Tenths(shot.dFNumber);
    SimRational focal = Tenths(shot.dFocalMm);
    double tv = TimeValue(shot.dExposureSec);
    ifd.AddRational(ExifTag::kExposureTime, exposure.nNum, exposure.nDen);
    ifd.AddRational(ExifTag::kFNumber, fNumber.nNum, fNumber.nDen);
    ifd.AddUndefined(ExifTag::kExifVersion, {'0', '2', '1', '0'});
    ifd.AddAscii(ExifTag::kDateTimeOriginal, dateTime);
    ifd.AddAscii(ExifTag::kDateTimeDigitized, dateTime);
    ifd.AddUndefined(ExifTag::kComponents, {1, 2, 3, 0});
    // Signed, and so not passed through Apex: exposures longer than one second have a negative
    // APEX time value. 1/125 s gives about 6.97, stored as 223/32, and 4 s gives -64/32.
    ifd.AddSRational(ExifTag::kShutterSpeedValue, int32_t(std::lround(tv * 32)), 32);
    SimRational av = Apex(ApertureValue(shot.dFNumber));
    ifd.AddRational(ExifTag::kApertureValue, av.nNum, av.nDen);
    ifd.AddSRational(ExifTag::kExposureBias, shot.nExposureCompThirds, 3);
    SimRational widest = Apex(ApertureValue(WidestApertureAt(*shot.pModel, shot.nZoomPosition)));
    ifd.AddRational(ExifTag::kMaxApertureValue, widest.nNum, widest.nDen);
    // Stored in hundredths of a metre: 1.5 m becomes 150/100.
    ifd.AddRational(ExifTag::kSubjectDistance, uint32_t(std::lround(shot.dSubjectDistanceM * 100)),
                    100);
    ifd.AddShort(ExifTag::kMeteringMode, 2);  // centre-weighted average
    ifd.AddShort(ExifTag::kFlash, shot.bFlash ? 0x09 : 0x10);
    ifd.AddRational(ExifTag::kFocalLength, focal.nNum, focal.nDen);
    // Five bytes are more than the four a TIFF entry can hold itself, so its last field is an
    // offset, as the real maker note needs.
    ifd.AddUndefined(ExifTag::kMakerNote, {0, 0, 0, 0, 0});  // patched with the maker note
    ifd.AddUndefined(ExifTag::kFlashpixVersion, {'0', '1', '0', '0'});
    ifd.AddShort(ExifTag::kColorSpace, 1);
    ifd.AddShort(ExifTag::kPixelX, uint16_t(shot.size.nWidth));
    ifd.AddShort(ExifTag::kPixelY, uint16_t(shot.size.nHeight));
    ifd.AddShort(ExifTag::kSensingMethod, 2);
    ifd.AddShort(ExifTag::kCustomRendered, 0);
    ifd.AddShort(ExifTag::kExposureMode, shot.nShootingMode == psShootingMode::kManual ? 1 : 0);
    ifd.AddShort(ExifTag::kWhiteBalance, shot.nWhiteBalance == psWhiteBalance::kAuto ? 0 : 1);
    ifd.AddShort(ExifTag::kSceneCaptureType, 0);
    return ifd;
}

CSimIfdBuilder MakerNote(const SimShot& shot) {
    CSimIfdBuilder ifd;
    ifd.AddShorts(CanonTag::kCameraSettings, CameraSettings(shot));
    ifd.AddShorts(CanonTag::kFocalLength, FocalLengthRecord(shot));
    ifd.AddShorts(CanonTag::kShotInfo, ShotInfo(shot));
    ifd.AddAscii(CanonTag::kImageType,
                 "IMG:" + shot.pModel->strIdentityName + (shot.bRaw ? " CRW" : " JPEG"), 32);
    ifd.AddAscii(CanonTag::kFirmware, shot.pModel->strFirmware, 24);
    ifd.AddAscii(CanonTag::kOwner, shot.strOwner, 32);
    return ifd;
}

// In a 12-byte entry the tag and type take four bytes, the count starts at +4 and the value or
// offset at +8. The bad pointer is worked out from the current size, so it lies 0x1000 bytes past
// the end however long the block is. None changes nothing.
void Damage(std::vector<uint8_t>& tiff, size_t ifd0, size_t makerNote, SimExifDamage damage) {
    if (damage == SimExifDamage::IfdOffsetPastEnd) {
        size_t entry = CSimIfdBuilder::EntryOffset(tiff, ifd0, ExifTag::kExifIfd);
        PutU32(tiff, entry + 8, uint32_t(tiff.size() + 0x1000));
    } else if (damage == SimExifDamage::ArrayCountPastEnd) {
        size_t entry = CSimIfdBuilder::EntryOffset(tiff, makerNote, CanonTag::kCameraSettings);
        PutU32(tiff, entry + 4, 0x00FFFFFF);
    }
}

}  // namespace

SimRational ExposureRational(double seconds) {
    // The small tolerance keeps a time computed as just under 0.3 in the tenths branch; it would
    // otherwise be written as 1/3.
    if (seconds >= 0.3 - 1e-9) return Tenths(seconds);
    return {1, uint32_t(std::max(1L, std::lround(1.0 / seconds)))};
}

std::vector<uint8_t> BuildExif(const SimShot& shot, SimExifDamage damage) {
    std::string dateTime = ExifDateTime(shot.tTaken);
    // TIFF offsets count from the byte order mark; build the TIFF part on
    // its own and put the Exif header in front at the end.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
    // IFD0 starts right after this 8-byte header: four bytes of mark and magic number, four for
    // this offset.
    AppendU32(tiff, 8);
    size_t ifd0 = Ifd0(shot, dateTime).AppendTo(tiff);
    size_t exif = ExifIfd(shot, dateTime).AppendTo(tiff);
    PutU32(tiff, CSimIfdBuilder::EntryOffset(tiff, ifd0, ExifTag::kExifIfd) + 8, uint32_t(exif));
    size_t makerNote = MakerNote(shot).AppendTo(tiff);
    size_t makerEntry = CSimIfdBuilder::EntryOffset(tiff, exif, ExifTag::kMakerNote);
    // The length is taken as everything from makerNote to the end of the buffer, so nothing else
    // may be appended between placing the maker note and this line.
    PutU32(tiff, makerEntry + 4, uint32_t(tiff.size() - makerNote));
    PutU32(tiff, makerEntry + 8, uint32_t(makerNote));
    // Has to follow the patches above, since an earlier change to the Exif pointer would be
    // overwritten by the correct one.
    Damage(tiff, ifd0, makerNote, damage);

    static constexpr uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    std::vector<uint8_t> payload(sizeof kHeader + tiff.size());
    std::copy(std::begin(kHeader), std::end(kHeader), payload.begin());
    std::copy(tiff.begin(), tiff.end(), payload.begin() + sizeof kHeader);
    return payload;
}

}  // namespace simcam
