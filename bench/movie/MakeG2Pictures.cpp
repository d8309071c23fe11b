// Writes COUNT large fine JPEG pictures of the simulated PowerShot G2
// (2272 x 1704, with their Exif blocks) into FOLDER as IMG_0001.jpg ...,
// the zoom moving and the exposure compensation changing from one to the
// next, as the movie benchmark's time-lapse.
//
//   make_g2_pictures FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "psdkinc/psReleaseParams.h"
#include "simcam/SimModels.h"
#include "simcam/SimPictureSynth.h"
#include "simcam/SimShot.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_g2_pictures FOLDER COUNT\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const simcam::SimModel* model = simcam::FindModel("PowerShot G2");
    if (model == nullptr || count <= 0) return 2;
    psReleaseParams block{};
    const psSizeQuality& largeFine = kSizeQualityTable[2];
    block.nImageSize = largeFine.nSize;
    block.nJpegQuality = largeFine.nQuality;
    block.nImageFormat = largeFine.nFormat;
    for (int i = 0; i < count; ++i) {
        block.nExposureComp = kCompensationCodes[size_t(i / 10) % kCompensationCodes.size()];
        const uint32_t zoom = uint32_t(i % 80 < 40 ? i % 40 : 40 - i % 40);
        const simcam::SimShot shot =
            simcam::PlanShot(*model, block, zoom, "", std::time_t(1797625810 + 30 * i));
        const simcam::SimPictures pictures = simcam::SynthesisePictures(shot);
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", i + 1);
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pictures.fullView.data()),
                  std::streamsize(pictures.fullView.size()));
        if (pictures.fullView.empty() || !out) {
            std::fprintf(stderr, "make_g2_pictures: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
