/*
 * Both Scale overloads reduce their picture to plane pointers, strides and a pixel format and hand
 * them to Run. Run has Prepare supply a libswscale context for exactly these sizes and formats,
 * then scales straight into the rectangle's place in the frame's three planes. The context and its
 * key stay in the object between calls, so two threads must not share one object.
 */
#include "movie/CFrameScaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The planar format of a JPEG's planes, by how its colour planes are halved.
AVPixelFormat JpegPlanesFormat(const CYcbcrPicture& picture) {
    // Odd sizes round up, so a picture 641 wide with a colour plane of 321 counts as halved: 642
    // <= 642. The second test keeps a picture 1 wide, whose colour plane is also 1 wide, from
    // counting as halved.
    const bool halvedAcross =
        picture.planes[1].width * 2 <= picture.width + 1 && picture.planes[1].width < picture.width;
    const bool halvedDown = picture.planes[1].height * 2 <= picture.height + 1 &&
                            picture.planes[1].height < picture.height;
    if (halvedAcross && halvedDown) return AV_PIX_FMT_YUV420P;
    if (halvedAcross) return AV_PIX_FMT_YUV422P;
    if (halvedDown) return AV_PIX_FMT_YUV440P;
    return AV_PIX_FMT_YUV444P;
}

}  // namespace

CFrameScaler::~CFrameScaler() {
    sws_freeContext(m_pContext);
}

bool CFrameScaler::Prepare(int width, int height, int format, bool fullRange,
                           const CFrameRect& rect) {
    const Key key{width, height, format, int(rect.width), int(rect.height), fullRange};
    if (m_pContext != nullptr && key == m_key) return true;
    sws_freeContext(m_pContext);
    // The key can be stored before the context works, because a failure below leaves m_pContext
    // null and the next call then rebuilds it whatever the key says.
    m_key = key;
    m_pContext = sws_alloc_context();
    if (m_pContext == nullptr) return false;
    // The ranges are options of the context, set before it is made ready:
    // full range in for a JPEG's planes, limited out, BT.601 both sides.
    av_opt_set_int(m_pContext, "srcw", width, 0);
    av_opt_set_int(m_pContext, "srch", height, 0);
    av_opt_set_int(m_pContext, "src_format", format, 0);
    av_opt_set_int(m_pContext, "src_range", fullRange ? 1 : 0, 0);
    av_opt_set_int(m_pContext, "dstw", int(rect.width), 0);
    av_opt_set_int(m_pContext, "dsth", int(rect.height), 0);
    av_opt_set_int(m_pContext, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(m_pContext, "dst_range", 0, 0);
    av_opt_set_int(m_pContext, "sws_flags", SWS_BICUBIC, 0);
    if (sws_init_context(m_pContext, nullptr, nullptr) < 0) {
        sws_freeContext(m_pContext);
        m_pContext = nullptr;
        return false;
    }
    return true;
}

bool CFrameScaler::Run(int width, int height, int format, bool fullRange,
                       const uint8_t* const source[3], const int sourceStride[3],
                       const CFrameRect& rect, CYuvFrame& frame, std::string* error) {
    if (!Prepare(width, height, format, fullRange, rect)) {
        *error = "cannot scale a picture of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels";
        return false;
    }
    // The colour planes are halved both ways, so the offsets are too, and even ones keep colour
    // and luma aligned. For x 100, y 60 in a frame 640 wide, luma starts at 60 * 640 + 100 = 38500
    // and colour at 30 * 320 + 50 = 9650.
    const uint32_t chromaWidth = frame.ChromaWidth();
    uint8_t* const target[3] = {
        frame.y.data() + size_t{rect.y} * frame.width + rect.x,
        frame.u.data() + size_t{rect.y / 2} * chromaWidth + rect.x / 2,
        frame.v.data() + size_t{rect.y / 2} * chromaWidth + rect.x / 2,
    };
    // The strides are the whole frame's, so each output row steps over what lies beside the
    // rectangle.
    const int targetStride[3] = {int(frame.width), int(chromaWidth), int(chromaWidth)};
    sws_scale(m_pContext, source, sourceStride, 0, height, target, targetStride);
    return true;
}

bool CFrameScaler::Scale(const CRgbPicture& picture, const CFrameRect& rect, CYuvFrame& frame,
                         std::string* error) {
    const uint8_t* const source[3] = {picture.rgb.data(), nullptr, nullptr};
    const int sourceStride[3] = {int(picture.width * 3), 0, 0};
    return Run(int(picture.width), int(picture.height), AV_PIX_FMT_RGB24, false, source,
               sourceStride, rect, frame, error);
}

bool CFrameScaler::Scale(const CYcbcrPicture& picture, const CFrameRect& rect, CYuvFrame& frame,
                         std::string* error) {
    const uint8_t* const source[3] = {picture.planes[0].samples.data(),
                                      picture.planes[1].samples.data(),
                                      picture.planes[2].samples.data()};
    // The strides come from the planes, since rows may be longer in memory than the picture is
    // wide.
    const int sourceStride[3] = {int(picture.planes[0].stride), int(picture.planes[1].stride),
                                 int(picture.planes[2].stride)};
    return Run(int(picture.width), int(picture.height), JpegPlanesFormat(picture), true, source,
               sourceStride, rect, frame, error);
}
