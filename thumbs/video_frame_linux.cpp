#include "video_frame_linux.h"

#include "frame_scale.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIoBufferSize = 64 * 1024;

struct FormatCloser
{
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
struct IoFreer
{
    void operator()(AVIOContext *io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct CodecFreer
{
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};

int ReadMedia(void *opaque, uint8_t *buffer, int size)
{
    uint32_t got = 0;
    if (!static_cast<MediaReader *>(opaque)->Read(reinterpret_cast<char *>(buffer), uint32_t(size), &got))
        return AVERROR(EIO);
    return got == 0 ? AVERROR_EOF : int(got);
}

// avio only asks for absolute positions and for the size.
int64_t SeekMedia(void *opaque, int64_t offset, int whence)
{
    auto *reader = static_cast<MediaReader *>(opaque);
    uint64_t value = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return reader->Size(&value) ? int64_t(value) : AVERROR(ENOSYS);
    case SEEK_SET:
        return reader->Seek(offset, &value) ? int64_t(value) : AVERROR(EIO);
    default:
        return AVERROR(EINVAL);
    }
}

int PastDeadline(void *opaque)
{
    return Clock::now() >= *static_cast<Clock::time_point *>(opaque) ? 1 : 0;
}

// Containers that describe their streams and duration in a header (MP4, Matroska, AVI …) need
// no probing; reading packets to learn them costs more than the rest of a thumbnail.
bool NeedsProbing(const AVFormatContext *format)
{
    if ((format->ctx_flags & AVFMTCTX_NOHEADER) || format->duration == AV_NOPTS_VALUE)
        return true;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *p = format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE && p->width > 0 &&
            p->height > 0)
            return false;
    }
    return true;
}

// The turn a player gives the picture: the display matrix turns counter-clockwise.
int ClockwiseQuarterTurns(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(angle))
        return 0;
    const long turns = std::lround(-angle / 90.0) % 4;
    return int(turns < 0 ? turns + 4 : turns);
}

// The size the picture is shown at: stretched along one side by its pixel shape, as a player
// shows it.
PictureSize DisplaySize(uint32_t width, uint32_t height, AVRational pixelShape)
{
    PictureSize size{width, height};
    if (pixelShape.num > pixelShape.den && pixelShape.den >= 1)
        size.width =
            uint32_t(std::clamp<int64_t>(int64_t(width) * pixelShape.num / pixelShape.den, 1, INT_MAX));
    if (pixelShape.den > pixelShape.num && pixelShape.num >= 1)
        size.height =
            uint32_t(std::clamp<int64_t>(int64_t(height) * pixelShape.den / pixelShape.num, 1, INT_MAX));
    return size;
}

bool Scale(const AVFormatContext *format, AVStream *stream, const AVFrame *frame, uint32_t cx,
           RgbPicture *picture, std::string *error)
{
    const int turns = ClockwiseQuarterTurns(stream);
    PictureSize shown = DisplaySize(uint32_t(frame->width), uint32_t(frame->height),
                                    av_guess_sample_aspect_ratio(const_cast<AVFormatContext *>(format),
                                                                 stream, const_cast<AVFrame *>(frame)));
    if (turns % 2)
        std::swap(shown.width, shown.height);
    PictureSize target = ThumbnailSize(shown.width, shown.height, cx);
    if (turns % 2)
        std::swap(target.width, target.height);

    av_log(nullptr, AV_LOG_VERBOSE,
           "kavro-thumbnailer: frame %dx%d at %.3f s, shown %ux%u, thumbnail %ux%u, %d quarter turns\n",
           frame->width, frame->height,
           frame->best_effort_timestamp == AV_NOPTS_VALUE
               ? -1.0
               : double(frame->best_effort_timestamp) * av_q2d(stream->time_base),
           shown.width, shown.height, target.width, target.height, turns);
    RgbPicture scaled;
    if (!ScaleFrame(*frame, target, &scaled, error))
        return false;
    *picture = turns ? RotateClockwise(scaled, turns) : std::move(scaled);
    return true;
}

// Feeds the chosen stream's packets to the decoder until one frame comes out. After a seek, the
// packets before the first key frame cannot make a picture and are not decoded.
bool DecodeOneFrame(AVFormatContext *format, int streamIndex, AVCodecContext *codec, bool afterSeek,
                    AVFrame *frame)
{
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return false;
    bool keySeen = !afterSeek;
    while (av_read_frame(format, packet.get()) >= 0) {
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        if (packet->stream_index != streamIndex || (!keySeen && !key)) {
            av_packet_unref(packet.get());
            continue;
        }
        keySeen = true;
        const int sent = avcodec_send_packet(codec, packet.get());
        av_packet_unref(packet.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue; // a damaged packet: the next may decode
        if (avcodec_receive_frame(codec, frame) == 0)
            return true;
        if (key) {
            // Decoders hold a key frame back until the frames shown before it are decoded; ending
            // the stream here hands it over at once, without decoding those.
            avcodec_send_packet(codec, nullptr);
            if (avcodec_receive_frame(codec, frame) == 0)
                return true;
            avcodec_flush_buffers(codec);
        }
    }
    avcodec_send_packet(codec, nullptr);
    return avcodec_receive_frame(codec, frame) == 0;
}

} // namespace

bool GrabVideoFrame(MediaReader &reader, const std::string &name, double fraction, uint32_t cx,
                    RgbPicture *picture, std::string *error)
{
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRunBudgetMs);

    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
    std::unique_ptr<AVIOContext, IoFreer> io(
        buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, &reader, ReadMedia, nullptr, SeekMedia)
               : nullptr);
    AVFormatContext *opened = avformat_alloc_context();
    if (!io || !opened) {
        if (!io)
            av_free(buffer);
        avformat_free_context(opened);
        *error = "out of memory";
        return false;
    }
    opened->pb = io.get();
    opened->interrupt_callback = {PastDeadline, &deadline};
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, name.c_str(), nullptr, nullptr) < 0) {
        *error = "not a media file";
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    // FFmpeg shows any text file named .txt as a video of ANSI art; a player does not.
    if (std::strcmp(format->iformat->name, "tty") == 0) {
        *error = "not a media file";
        return false;
    }
    if (NeedsProbing(format.get()) && avformat_find_stream_info(format.get(), nullptr) < 0) {
        *error = "cannot read the streams";
        return false;
    }

    const AVCodec *decoder = nullptr;
    int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index >= 0 && (format->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        // A cover picture only stands for a file that has no moving picture.
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream *other = format->streams[i];
            const AVCodec *otherDecoder = avcodec_find_decoder(other->codecpar->codec_id);
            if (other->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && otherDecoder &&
                !(other->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                index = int(i);
                decoder = otherDecoder;
                break;
            }
        }
    }
    if (index < 0 || !decoder) {
        *error = index == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video" : "no video";
        return false;
    }
    // The demuxer skips every other stream's packets.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    AVStream *stream = format->streams[index];
    if (av_log_get_level() >= AV_LOG_VERBOSE)
        av_dump_format(format.get(), 0, name.c_str(), 0);
    av_log(nullptr, AV_LOG_VERBOSE, "kavro-thumbnailer: %s, %.3f s, video stream %d: %s %dx%d\n",
           format->iformat->name, format->duration == AV_NOPTS_VALUE ? -1.0 : format->duration / 1e6, index,
           decoder->name, stream->codecpar->width, stream->codecpar->height);

    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        *error = "out of memory";
        return false;
    }
    codec->pkt_timebase = stream->time_base;
    // One frame: starting decoding threads would cost more than they save.
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        *error = "cannot open the video decoder";
        return false;
    }

    if (fraction > 0) {
        int64_t duration = format->duration;
        if (duration == AV_NOPTS_VALUE && stream->duration != AV_NOPTS_VALUE)
            duration = av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
        if (duration == AV_NOPTS_VALUE || duration <= 0) {
            *error = "unknown duration";
            return false;
        }
        const int64_t start = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
        const int64_t target =
            av_rescale_q(start + int64_t(double(duration) * fraction), AV_TIME_BASE_Q, stream->time_base);
        av_log(nullptr, AV_LOG_VERBOSE, "kavro-thumbnailer: seeking to the key frame at or before %.3f s\n",
               double(target) * av_q2d(stream->time_base));
        if (avformat_seek_file(format.get(), index, INT64_MIN, target, target, 0) < 0) {
            *error = "cannot seek";
            return false;
        }
    }

    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!frame || !DecodeOneFrame(format.get(), index, codec.get(), fraction > 0, frame.get())) {
        *error = "no video frame";
        return false;
    }
    return Scale(format.get(), stream, frame.get(), cx, picture, error);
}
