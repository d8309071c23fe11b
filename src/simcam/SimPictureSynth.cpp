/*
 * Builds the thumbnail and full view of one shot from rendered scenes. Both go through one JPEG
 * step, which also applies the requested faults. A raw shot takes a further step that wraps its
 * JPEG together with sensor data packed from the same rendering.
 */
#include "simcam/SimPictureSynth.h"

#include "simcam/SimCrwWriter.h"
#include "simcam/SimExifWriter.h"
#include "simcam/SimJpegWriter.h"
#include "simcam/SimRawSensor.h"
#include "simcam/SimScene.h"

namespace simcam {

namespace {

constexpr int kThumbnailQuality = 80;

std::vector<uint8_t> Jpeg(const SimImage& image, int quality, const std::vector<uint8_t>& exif,
                          const SimPictureFaults& faults) {
    std::vector<uint8_t> jpeg;
    if (!EncodeJpeg(image, quality, exif, &jpeg)) return {};
    // Both faults alter the finished JPEG bytes, so they must follow a successful encode; one
    // picture can get both.
    if (faults.bCorruptJpeg) DamageJpegScan(jpeg);
    if (faults.bUndecodableJpeg) BlankJpegFrameSize(jpeg);
    return jpeg;
}

}  // namespace

SimPictures SynthesisePictures(const SimShot& shot, const SimPictureFaults& faults) {
    SimPictures pictures;
    pictures.bRaw = shot.bRaw;
    // The thumbnail carries the same Exif block as the full view, so a raw
    // shot can be described from its thumbnail alone.
    std::vector<uint8_t> exif = BuildExif(shot, faults.exifDamage);
    pictures.thumbnail = Jpeg(*RenderSceneKept(shot, kThumbnailWidth, kThumbnailHeight),
                              kThumbnailQuality, exif, faults);
    std::shared_ptr<const SimImage> full =
        RenderSceneKept(shot, shot.size.nWidth, shot.size.nHeight);
    if (!shot.bRaw) {
        pictures.fullView = Jpeg(*full, JpegQualityFor(shot.nQuality), exif, faults);
        return pictures;
    }
    std::vector<uint8_t> embedded = Jpeg(*full, JpegQualityFor(psQuality::kFine), exif, faults);
    // A failed encode leaves fullView empty, so no raw file is built round a missing JPEG.
    if (!embedded.empty()) pictures.fullView = BuildCrw(shot, embedded, PackedSensorData(*full));
    return pictures;
}

}  // namespace simcam
