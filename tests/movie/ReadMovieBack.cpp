#include "ReadMovieBack.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "CChildProcess.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {

struct CFormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CCodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct CFrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct CPacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

double LumaMean(const AVFrame* frame) {
    double sum = 0;
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) sum += row[x] > 16 ? row[x] - 16 : 0;
    }
    return sum / (double(frame->width) * frame->height);
}

void ReceiveFrames(AVCodecContext* codec, AVFrame* frame, CMovieReadBack* movie) {
    for (;;) {
        const int result = avcodec_receive_frame(codec, frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        if (result < 0) {
            ++movie->nDecodeErrors;
            return;
        }
        movie->lumaMeans.push_back(LumaMean(frame));
        if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT))
            ++movie->nDecodeErrors;
        av_frame_unref(frame);
    }
}

}  // namespace

CMovieReadBack ReadMovieBack(const std::string& path) {
    CMovieReadBack movie;
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        movie.strError = "cannot open " + path;
        return movie;
    }
    std::unique_ptr<AVFormatContext, CFormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) {
        movie.strError = "no stream information";
        return movie;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr) {
        movie.strError = "no video stream";
        return movie;
    }
    std::unique_ptr<AVCodecContext, CCodecCloser> codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar);
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        movie.strError = "cannot open the decoder";
        return movie;
    }
    movie.bOpened = true;
    movie.strFormat = format->iformat->name;
    movie.strCodec = avcodec_get_name(codec->codec_id);
    movie.nWidth = codec->width;
    movie.nHeight = codec->height;
    const char* pixels = av_get_pix_fmt_name(codec->pix_fmt);
    movie.strPixelFormat = pixels != nullptr ? pixels : "";
    std::unique_ptr<AVPacket, CPacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, CFrameCloser> frame(av_frame_alloc());
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            if (avcodec_send_packet(codec.get(), packet.get()) < 0) ++movie.nDecodeErrors;
            ReceiveFrames(codec.get(), frame.get(), &movie);
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(codec.get(), nullptr);
    ReceiveFrames(codec.get(), frame.get(), &movie);
    return movie;
}

CProbedMovie ProbeMovie(const std::string& path) {
    CChildProcess probe("ffprobe",
                        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                         "stream=codec_name,width,height,pix_fmt,nb_read_frames", "-of",
                         "default=noprint_wrappers=1", path},
                        {});
    const CChildResult result = probe.Wait();
    CProbedMovie probed;
    probed.nExitCode = result.nExitCode;
    std::istringstream lines(result.strOut);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "codec_name") probed.strCodec = value;
        if (key == "width") probed.nWidth = std::stoi(value);
        if (key == "height") probed.nHeight = std::stoi(value);
        if (key == "pix_fmt") probed.strPixelFormat = value;
        if (key == "nb_read_frames") probed.nFrames = std::stol(value);
    }
    return probed;
}

double MeanFrameToFrameChange(const std::vector<double>& means) {
    if (means.size() < 2) return 0;
    double sum = 0;
    for (size_t i = 1; i < means.size(); ++i) sum += std::fabs(means[i] - means[i - 1]);
    return sum / double(means.size() - 1);
}

double OverallChange(const std::vector<double>& means, size_t n) {
    if (means.size() < 2 * n || n == 0) return 0;
    double first = 0, last = 0;
    for (size_t i = 0; i < n; ++i) {
        first += means[i];
        last += means[means.size() - 1 - i];
    }
    return (last - first) / double(n);
}
