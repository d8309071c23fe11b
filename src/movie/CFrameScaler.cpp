#include "movie/CFrameScaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

CFrameScaler::~CFrameScaler() {
    sws_freeContext(m_pContext);
}

bool CFrameScaler::Scale(const CRgbPicture& picture, const CFrameRect& rect, CYuvFrame& frame,
                         std::string* error) {
    m_pContext = sws_getCachedContext(m_pContext, int(picture.width), int(picture.height),
                                      AV_PIX_FMT_RGB24, int(rect.width), int(rect.height),
                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_pContext == nullptr) {
        *error = "cannot scale a picture of " + std::to_string(picture.width) + " x " +
                 std::to_string(picture.height) + " pixels";
        return false;
    }
    const uint8_t* const source[1] = {picture.rgb.data()};
    const int sourceStride[1] = {int(picture.width * 3)};
    const uint32_t chromaWidth = frame.ChromaWidth();
    uint8_t* const target[3] = {
        frame.y.data() + size_t{rect.y} * frame.width + rect.x,
        frame.u.data() + size_t{rect.y / 2} * chromaWidth + rect.x / 2,
        frame.v.data() + size_t{rect.y / 2} * chromaWidth + rect.x / 2,
    };
    const int targetStride[3] = {int(frame.width), int(chromaWidth), int(chromaWidth)};
    sws_scale(m_pContext, source, sourceStride, 0, int(picture.height), target, targetStride);
    return true;
}
