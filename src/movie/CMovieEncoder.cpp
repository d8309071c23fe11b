/*
 * Open sets up the container, the first encoder that will open, the stream and the file, and ends
 * by writing the header. Write then lends each frame to the encoder through Send, which passes on
 * whatever packets come out, and Finish drains the encoder before it writes the trailer and closes
 * the file. Write and Finish refuse to run unless m_bHeaderWritten is set. After a failure the
 * half-built parts stay in the members until the next Open or the destructor frees them through
 * Close.
 */
#include "movie/CMovieEncoder.h"

#include <algorithm>
#include <vector>

#include "movie/LibavErrors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace {

// A dictionary of options that frees itself.
class COptions {
public:
    ~COptions() { av_dict_free(&m_pDictionary); }
    COptions& Set(const char* key, const char* value) {
        av_dict_set(&m_pDictionary, key, value, 0);
        return *this;
    }
    // libavcodec and libavformat replace the dictionary with one of the entries they did not use,
    // hence the address; the destructor frees what is left.
    AVDictionary** Get() { return &m_pDictionary; }

private:
    AVDictionary* m_pDictionary = nullptr;
};

// The encoders to try, in order of preference.
std::vector<const AVCodec*> Candidates(CMovieContainer container) {
    std::vector<const AVCodec*> codecs;
    // An encoder this libavcodec lacks comes as null and is dropped; libx264, found by name and
    // met again in the loop below, is kept once.
    const auto add = [&codecs](const AVCodec* codec) {
        if (codec != nullptr && std::find(codecs.begin(), codecs.end(), codec) == codecs.end())
            codecs.push_back(codec);
    };
    if (container == CMovieContainer::kWebm) {
        add(avcodec_find_encoder_by_name("libvpx-vp9"));
        add(avcodec_find_encoder_by_name("libvpx"));
        return codecs;
    }
    add(avcodec_find_encoder_by_name("libx264"));
    // Any other H.264 encoder that needs no graphics hardware.
    void* iteration = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iteration))
        if (av_codec_is_encoder(codec) && codec->id == AV_CODEC_ID_H264 &&
            (codec->capabilities & AV_CODEC_CAP_HARDWARE) == 0)
            add(codec);
    return codecs;
}

// The encoder's own settings: libx264 as the ffmpeg program runs it by
// default; libvpx at a constant quality and a speed fit for long sequences.
void ChooseSettings(const AVCodec* codec, COptions& options) {
    const std::string name = codec->name;
    if (name == "libx264") {
        options.Set("preset", "medium").Set("crf", "23");
    } else if (name == "libvpx-vp9") {
        // For VP9 a bit rate of 0 makes crf a constant quality; for VP8 below, crf works under the
        // 2M as its ceiling.
        options.Set("crf", "32").Set("b", "0").Set("deadline", "good").Set("cpu-used", "4");
        options.Set("row-mt", "1");
    } else if (name == "libvpx") {
        options.Set("crf", "10").Set("b", "2M").Set("deadline", "good").Set("cpu-used", "4");
    }
}

}  // namespace

CMovieEncoder::~CMovieEncoder() {
    Close();
}

void CMovieEncoder::Close() {
    // These functions accept a null pointer and reset the one they free, so Close may run on a
    // half-opened movie, or twice.
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pCodec);
    if (m_pFormat != nullptr) {
        // avformat_free_context does not close the file, so that has to come first.
        avio_closep(&m_pFormat->pb);
        avformat_free_context(m_pFormat);
        m_pFormat = nullptr;
    }
    // The stream belonged to the format context and was freed with it.
    m_pStream = nullptr;
}

bool CMovieEncoder::OpenEncoder(CMovieContainer container, uint32_t width, uint32_t height, int fps,
                                std::string* error) {
    const std::vector<const AVCodec*> codecs = Candidates(container);
    std::string failures;
    for (const AVCodec* codec : codecs) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (context == nullptr) continue;
        context->width = int(width);
        context->height = int(height);
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so a pts is simply a frame number: at 25 fps, 50 means 2 seconds.
        context->time_base = AVRational{1, fps};
        context->framerate = AVRational{fps, 1};
        context->color_range = AVCOL_RANGE_MPEG;
        // SMPTE170M is the BT.601 matrix the scaler converts with; the primaries and the transfer
        // curve stay those of sRGB, as scaling changes neither.
        context->colorspace = AVCOL_SPC_SMPTE170M;
        context->color_primaries = AVCOL_PRI_BT709;
        context->color_trc = AVCOL_TRC_IEC61966_2_1;
        context->thread_count = 0;  // the encoder's own choice for this machine
        // Such a container keeps the codec's headers in its own header, not in the packets. The
        // flag must be set before avcodec_open2, and m_pFormat must exist by then.
        if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        COptions options;
        ChooseSettings(codec, options);
        const int opened = avcodec_open2(context, codec, options.Get());
        if (opened == 0) {
            m_pCodec = context;
            m_strEncoder = codec->name;
            return true;
        }
        failures += (failures.empty() ? "" : "; ") + LibavError(codec->name, opened);
        avcodec_free_context(&context);
    }
    if (codecs.empty())
        *error = container == CMovieContainer::kMp4
                     ? "this libavcodec has no H.264 encoder (libx264); a WebM movie (.webm) "
                       "can be made instead"
                     : "this libavcodec has no VP9 or VP8 encoder (libvpx)";
    else
        *error = "no encoder could be opened: " + failures;
    return false;
}

bool CMovieEncoder::Open(const std::string& path, CMovieContainer container, uint32_t width,
                         uint32_t height, int fps, std::string* error) {
    CaptureLibavLog();
    Close();
    m_container = container;
    m_nNextPts = 0;
    m_bHeaderWritten = false;
    // "file:" makes libavformat take the name as a file's, whatever it looks
    // like ("pipe:1", "http://..." would otherwise be other addresses).
    const std::string url = "file:" + path;
    const char* format = container == CMovieContainer::kMp4 ? "mp4" : "webm";
    int result = avformat_alloc_output_context2(&m_pFormat, nullptr, format, url.c_str());
    if (result < 0 || m_pFormat == nullptr) {
        *error = LibavError("cannot make a movie", result);
        return false;
    }
    if (!OpenEncoder(container, width, height, fps, error)) return false;
    m_pStream = avformat_new_stream(m_pFormat, nullptr);
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    if (m_pStream == nullptr || m_pPacket == nullptr || m_pFrame == nullptr) {
        *error = "not enough memory for the movie";
        return false;
    }
    m_pStream->time_base = m_pCodec->time_base;
    m_pStream->avg_frame_rate = m_pCodec->framerate;
    result = avcodec_parameters_from_context(m_pStream->codecpar, m_pCodec);
    if (result < 0) {
        *error = LibavError("cannot describe the movie's stream", result);
        return false;
    }
    // The file is opened only after the encoder, so a movie without a usable encoder neither
    // creates nor truncates it.
    result = avio_open(&m_pFormat->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        *error = LibavError(path, result);
        return false;
    }
    COptions options;
    if (container == CMovieContainer::kMp4) options.Set("movflags", "+faststart");
    result = avformat_write_header(m_pFormat, options.Get());
    if (result < 0) {
        *error = LibavError("cannot write the movie's header", result);
        return false;
    }
    m_bHeaderWritten = true;
    return true;
}

bool CMovieEncoder::Send(const AVFrame* frame, std::string* error) {
    int result = avcodec_send_frame(m_pCodec, frame);
    if (result < 0) {
        *error = LibavError("cannot encode a frame", result);
        return false;
    }
    for (;;) {
        result = avcodec_receive_packet(m_pCodec, m_pPacket);
        // EAGAIN means the encoder wants another frame, EOF that it is drained. One frame may
        // yield no packet or several, and emptying the encoder each time keeps avcodec_send_frame
        // from refusing the next frame.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) {
            *error = LibavError("cannot encode a frame", result);
            return false;
        }
        // The muxer may have changed the stream's time base when the header was written. Packet 50
        // at 1/25 becomes 2000 if the stream counts in 1/1000.
        av_packet_rescale_ts(m_pPacket, m_pCodec->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        // This takes over the packet's data, even when it fails, and leaves m_pPacket blank for
        // the next round.
        result = av_interleaved_write_frame(m_pFormat, m_pPacket);
        if (result < 0) {
            *error = LibavError("cannot write the movie", result);
            return false;
        }
    }
}

bool CMovieEncoder::Write(const CYuvFrame& frame, std::string* error) {
    if (m_pCodec == nullptr || !m_bHeaderWritten) {
        *error = "the movie is not open";
        return false;
    }
    // The frame's planes are lent: libavcodec copies a frame it does not
    // own the buffers of before it keeps it.
    av_frame_unref(m_pFrame);
    m_pFrame->format = AV_PIX_FMT_YUV420P;
    m_pFrame->width = int(frame.width);
    m_pFrame->height = int(frame.height);
    m_pFrame->data[0] = const_cast<uint8_t*>(frame.y.data());
    m_pFrame->data[1] = const_cast<uint8_t*>(frame.u.data());
    m_pFrame->data[2] = const_cast<uint8_t*>(frame.v.data());
    m_pFrame->linesize[0] = int(frame.width);
    m_pFrame->linesize[1] = int(frame.ChromaWidth());
    m_pFrame->linesize[2] = int(frame.ChromaWidth());
    m_pFrame->color_range = AVCOL_RANGE_MPEG;
    m_pFrame->pts = m_nNextPts++;
    const bool sent = Send(m_pFrame, error);
    // The planes are the caller's and may be gone after this call, so m_pFrame must not go on
    // pointing to them.
    for (uint8_t*& plane : m_pFrame->data) plane = nullptr;
    return sent;
}

bool CMovieEncoder::Finish(std::string* error) {
    if (m_pCodec == nullptr || !m_bHeaderWritten) {
        *error = "the movie is not open";
        return false;
    }
    // A null frame tells the encoder that no more are coming; the packets it held back must be in
    // the file before the trailer.
    if (!Send(nullptr, error)) return false;
    int result = av_write_trailer(m_pFormat);
    // Cleared even when the trailer fails, so a second Finish or a late Write is refused.
    m_bHeaderWritten = false;
    if (result < 0) {
        *error = LibavError("cannot finish the movie", result);
        return false;
    }
    // Output is buffered, so a write that failed earlier may show only in this stored error.
    if (m_pFormat->pb != nullptr && m_pFormat->pb->error < 0) {
        *error = LibavError("cannot write the movie", m_pFormat->pb->error);
        return false;
    }
    // Closing flushes the last bytes and so can fail too; it also nulls pb, which keeps Close from
    // closing it again.
    result = avio_closep(&m_pFormat->pb);
    if (result < 0) {
        *error = LibavError("cannot write the movie", result);
        return false;
    }
    return true;
}
