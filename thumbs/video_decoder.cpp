#include "video_decoder.h"

#include "frame_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;

struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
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

} // namespace

void VideoDecoder::FormatCloser::operator()(AVFormatContext *format) const
{
    avformat_close_input(&format);
}
void VideoDecoder::IoFreer::operator()(AVIOContext *io) const
{
    av_freep(&io->buffer);
    avio_context_free(&io);
}
void VideoDecoder::CodecFreer::operator()(AVCodecContext *codec) const
{
    avcodec_free_context(&codec);
}
void VideoDecoder::FrameFreer::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder()
{
    Close();
}

int VideoDecoder::Interrupted(void *decoder)
{
    return static_cast<const VideoDecoder *>(decoder)->Stopped() ? 1 : 0;
}

void VideoDecoder::Close()
{
    // The format context reads through the I/O context: it goes first.
    m_codec.reset();
    m_format.reset();
    m_io.reset();
    m_frame.reset();
    m_stream = nullptr;
    m_index = -1;
    m_frameUs = m_frameEndUs = -1;
    m_packetsDecoded = 0;
}

bool VideoDecoder::Open(MediaReader &reader, const std::string &name, std::string *error, bool covers)
{
    Close();
    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
    m_io.reset(buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, &reader, ReadMedia, nullptr, SeekMedia)
                      : nullptr);
    AVFormatContext *opened = avformat_alloc_context();
    m_frame.reset(av_frame_alloc());
    if (!m_io || !opened || !m_frame) {
        if (!m_io)
            av_free(buffer);
        avformat_free_context(opened);
        *error = "out of memory";
        return false;
    }
    opened->pb = m_io.get();
    opened->interrupt_callback = {Interrupted, this};
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, name.c_str(), nullptr, nullptr) < 0) {
        *error = "not a media file";
        return false;
    }
    m_format.reset(opened);
    AVFormatContext *format = m_format.get();
    // FFmpeg shows any text file named .txt as a video of ANSI art; a player does not.
    if (std::strcmp(format->iformat->name, "tty") == 0) {
        *error = "not a media file";
        return false;
    }
    if (NeedsProbing(format) && avformat_find_stream_info(format, nullptr) < 0) {
        *error = "cannot read the streams";
        return false;
    }

    const AVCodec *decoder = nullptr;
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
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
    if (index >= 0 && !covers && (format->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        index = AVERROR_STREAM_NOT_FOUND;
    if (index < 0 || !decoder) {
        *error = index == AVERROR_DECODER_NOT_FOUND ? "no decoder for the video" : "no video";
        return false;
    }
    // The demuxer skips every other stream's packets.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    m_stream = format->streams[index];
    m_index = index;
    m_startUs = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    if (av_log_get_level() >= AV_LOG_VERBOSE)
        av_dump_format(format, 0, name.c_str(), 0);
    av_log(nullptr, AV_LOG_VERBOSE, "video: %s, %.3f s, video stream %d: %s %dx%d\n", format->iformat->name,
           format->duration == AV_NOPTS_VALUE ? -1.0 : format->duration / 1e6, index, decoder->name,
           m_stream->codecpar->width, m_stream->codecpar->height);

    AVCodecContext *codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, m_stream->codecpar) < 0) {
        avcodec_free_context(&codec);
        *error = "out of memory";
        return false;
    }
    codec->pkt_timebase = m_stream->time_base;
    // One frame at a time: decoding threads would cost more than they save, and a player's
    // previews must not take the cores its playback needs.
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        *error = "cannot open the video decoder";
        return false;
    }
    m_codec.reset(codec);
    return true;
}

int64_t VideoDecoder::DurationUs() const
{
    if (!m_format)
        return 0;
    int64_t duration = m_format->duration;
    if (duration == AV_NOPTS_VALUE && m_stream && m_stream->duration != AV_NOPTS_VALUE)
        duration = av_rescale_q(m_stream->duration, m_stream->time_base, AV_TIME_BASE_Q);
    return duration == AV_NOPTS_VALUE || duration < 0 ? 0 : duration;
}

int64_t VideoDecoder::ToUs(int64_t timestamp) const
{
    return av_rescale_q(timestamp, m_stream->time_base, AV_TIME_BASE_Q) - m_startUs;
}

int64_t VideoDecoder::FromUs(int64_t us) const
{
    return av_rescale_q(us + m_startUs, AV_TIME_BASE_Q, m_stream->time_base);
}

bool VideoDecoder::Seek(int64_t atUs, std::string *error)
{
    if (!IsOpen()) {
        *error = "not open";
        return false;
    }
    const int64_t target = FromUs(atUs);
    av_log(nullptr, AV_LOG_VERBOSE, "video: seeking to the key frame at or before %.3f s\n", atUs / 1e6);
    if (avformat_seek_file(m_format.get(), m_index, INT64_MIN, target, target, 0) < 0) {
        *error = "cannot seek";
        return false;
    }
    avcodec_flush_buffers(m_codec.get());
    return true;
}

// Feeds the stream's packets to the decoder until one frame comes out. With skipToKey, the packets
// before the next key frame cannot make a picture and are not decoded.
bool VideoDecoder::DecodeKeyFrame(bool skipToKey, std::string *error)
{
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet) {
        *error = "out of memory";
        return false;
    }
    AVCodecContext *codec = m_codec.get();
    AVFrame *frame = m_frame.get();
    bool keySeen = !skipToKey;
    bool taken = false;
    while (!taken && !Stopped() && av_read_frame(m_format.get(), packet.get()) >= 0) {
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        if (packet->stream_index != m_index || (!keySeen && !key)) {
            av_packet_unref(packet.get());
            continue;
        }
        keySeen = true;
        const int sent = avcodec_send_packet(codec, packet.get());
        av_packet_unref(packet.get());
        ++m_packetsDecoded;
        if (sent < 0 && sent != AVERROR(EAGAIN))
            continue; // a damaged packet: the next may decode
        if (avcodec_receive_frame(codec, frame) == 0) {
            taken = true;
        } else if (key) {
            // Decoders hold a key frame back until the frames shown before it are decoded; ending
            // the stream here hands it over at once, without decoding those.
            avcodec_send_packet(codec, nullptr);
            taken = avcodec_receive_frame(codec, frame) == 0;
            avcodec_flush_buffers(codec);
        }
    }
    if (!taken && !Stopped()) {
        avcodec_send_packet(codec, nullptr);
        taken = avcodec_receive_frame(codec, frame) == 0;
    }
    // Whatever the decoder holds now, the next step starts afresh.
    avcodec_flush_buffers(codec);
    if (!taken) {
        *error = Stopped() ? "stopped" : "no video frame";
        return false;
    }
    const int64_t at = frame->best_effort_timestamp;
    m_frameUs = at == AV_NOPTS_VALUE ? -1 : ToUs(at);
    // Where the next key frame starts is not known: a container's index may be partial (a file
    // without cues, a fragmented MP4, a stream indexed as it is read) and skip key frames.
    m_frameEndUs = -1;
    return true;
}

bool VideoDecoder::FirstFrame(std::string *error)
{
    if (!IsOpen()) {
        *error = "not open";
        return false;
    }
    return DecodeKeyFrame(false, error);
}

bool VideoDecoder::KeyFrameAt(int64_t atUs, std::string *error)
{
    return Seek(atUs, error) && DecodeKeyFrame(true, error);
}

std::optional<int64_t> VideoDecoder::SeekTargetAtOrBefore(int64_t atUs, std::string *error)
{
    int64_t target = atUs;
    std::optional<int64_t> found;
    for (int step = 0; step <= 6 && !Stopped(); ++step) {
        if (!Seek(target, error))
            return found;
        if (DecodeKeyFrame(true, error)) {
            found = target;
            if (m_frameUs <= atUs)
                return found;
        }
        if (target <= 0)
            break;
        // A search that landed past the key frame (or on none): from further back.
        target = std::max<int64_t>(0, atUs - (int64_t(1000000) << step));
    }
    // Stopped, or no key frame at or before: the earliest try that gave one, decoded again.
    if (found && !Stopped() && (!Seek(*found, error) || !DecodeKeyFrame(true, error)))
        found.reset();
    return found;
}

bool VideoDecoder::KeyFrameAtOrBefore(int64_t atUs, std::string *error)
{
    return SeekTargetAtOrBefore(atUs, error).has_value();
}

bool VideoDecoder::NextKeyFrame(std::string *error)
{
    if (!IsOpen()) {
        *error = "not open";
        return false;
    }
    return DecodeKeyFrame(true, error);
}

bool VideoDecoder::ExactFrameAt(int64_t atUs, std::string *error)
{
    // The seek that reaches the key frame at or before, made again to decode on from there.
    const auto from = SeekTargetAtOrBefore(atUs, error);
    if (!from || !Seek(*from, error))
        return false;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> next(av_frame_alloc());
    if (!packet || !next) {
        *error = "out of memory";
        return false;
    }
    AVCodecContext *codec = m_codec.get();
    const int64_t target = FromUs(atUs);
    bool keySeen = false;
    bool have = false;
    bool done = false;
    // Takes each frame the decoder gives until one covers the target or starts after it.
    const auto receive = [&] {
        while (!done && avcodec_receive_frame(codec, next.get()) == 0) {
            const int64_t at = next->best_effort_timestamp;
            if (have && at != AV_NOPTS_VALUE && at > target) {
                m_frameEndUs = ToUs(at);
                done = true;
                break;
            }
            av_frame_unref(m_frame.get());
            av_frame_move_ref(m_frame.get(), next.get());
            have = true;
            m_frameUs = at == AV_NOPTS_VALUE ? -1 : ToUs(at);
            m_frameEndUs = -1;
            const int64_t length = m_frame->pkt_duration;
            if (at != AV_NOPTS_VALUE && (at > target || (length > 0 && at + length > target))) {
                // The first frame already lies past the target, or this one is shown at it.
                if (length > 0)
                    m_frameEndUs = ToUs(at + length);
                done = true;
            }
        }
    };
    while (!done && !Stopped() && av_read_frame(m_format.get(), packet.get()) >= 0) {
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        if (packet->stream_index != m_index || (!keySeen && !key)) {
            av_packet_unref(packet.get());
            continue;
        }
        keySeen = true;
        avcodec_send_packet(codec, packet.get());
        av_packet_unref(packet.get());
        ++m_packetsDecoded;
        receive();
    }
    if (!done && !Stopped()) {
        avcodec_send_packet(codec, nullptr);
        receive();
    }
    avcodec_flush_buffers(codec);
    if (Stopped()) {
        *error = "stopped";
        return false;
    }
    if (!have)
        *error = "no video frame";
    return have;
}

int VideoDecoder::QuarterTurns() const
{
    // The display matrix turns counter-clockwise.
    const uint8_t *matrix =
        m_stream ? av_stream_get_side_data(m_stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr) : nullptr;
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(angle))
        return 0;
    const long turns = std::lround(-angle / 90.0) % 4;
    return int(turns < 0 ? turns + 4 : turns);
}

PictureSize VideoDecoder::ShownSize() const
{
    if (!m_frame || m_frame->width <= 0 || m_frame->height <= 0)
        return {};
    PictureSize shown = DisplaySize(uint32_t(m_frame->width), uint32_t(m_frame->height),
                                    av_guess_sample_aspect_ratio(m_format.get(), m_stream, m_frame.get()));
    if (QuarterTurns() % 2)
        std::swap(shown.width, shown.height);
    return shown;
}

bool VideoDecoder::Picture(PictureSize shown, RgbPicture *picture, std::string *error) const
{
    if (!m_frame || m_frame->width <= 0) {
        *error = "no video frame";
        return false;
    }
    const int turns = QuarterTurns();
    PictureSize target = shown;
    if (turns % 2)
        std::swap(target.width, target.height);
    av_log(nullptr, AV_LOG_VERBOSE, "video: frame %dx%d at %.3f s, shown %ux%u, %d quarter turns\n",
           m_frame->width, m_frame->height, m_frameUs / 1e6, shown.width, shown.height, turns);
    RgbPicture scaled;
    if (!ScaleFrame(*m_frame, target, &scaled, error))
        return false;
    *picture = turns ? RotateClockwise(scaled, turns) : std::move(scaled);
    return true;
}
