#pragma once

// One media's video as the FFmpeg libraries give it, shared by the thumbnailer and the seek-bar
// previews: opened once through a MediaReader, then any number of key frames or exact frames, each
// turned into the picture a player shows (pixel shape and quarter turns) at a chosen size. Plain C++
// over FFmpeg's libraries, which Windows has as DLLs too. Not thread-safe: one thread uses it, and
// another may only ask it to stop through the stop check.

#include "media_reader.h"
#include "picture_size.h"
#include "rgb_picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVStream;

class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // Polled by FFmpeg's reads and between packets: true ends the step under way, which fails.
    void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    // Reads the container and picks the video stream (a cover picture only when there is no other,
    // and only with covers set); `name` only helps to recognise the container. The reader must
    // outlive the decoder or Close().
    bool Open(MediaReader &reader, const std::string &name, std::string *error, bool covers = true);
    void Close();
    bool IsOpen() const { return m_codec != nullptr; }

    // Microseconds from the media's first timestamp; 0 when unknown.
    int64_t DurationUs() const;

    // The first frame, read from where the reader stands (no seek).
    bool FirstFrame(std::string *error);
    // The key frame the container's seek to `atUs` reaches, decoded alone: at or before it where the
    // container has an index, possibly after it where the seek is a search (MPEG-TS).
    bool KeyFrameAt(int64_t atUs, std::string *error);
    // The key frame at or before `atUs` whatever the container: where the seek lands past it, seeks
    // again earlier and earlier (1, 2, 4 … 32 s before). A later one only when none comes before.
    bool KeyFrameAtOrBefore(int64_t atUs, std::string *error);
    // The next key frame after the current frame, decoded alone.
    bool NextKeyFrame(std::string *error);
    // The frame shown at `atUs`: from the key frame at or before it (as KeyFrameAtOrBefore finds
    // it), decoded on to it.
    bool ExactFrameAt(int64_t atUs, std::string *error);

    // The current frame's time, and after ExactFrameAt where the next frame starts when the decoding
    // told it (else -1).
    int64_t FrameUs() const { return m_frameUs; }
    int64_t FrameEndUs() const { return m_frameEndUs; }
    // The current frame as a player shows it: its display size and its quarter turns clockwise.
    PictureSize ShownSize() const;
    int QuarterTurns() const;
    // The current frame scaled once to `shown` (a size in display proportions, after the turn) and
    // turned.
    bool Picture(PictureSize shown, RgbPicture *picture, std::string *error) const;

    // Packets the decoder was given since Open (tests and the benchmark).
    uint64_t PacketsDecoded() const { return m_packetsDecoded; }

private:
    struct FormatCloser
    {
        void operator()(AVFormatContext *format) const;
    };
    struct IoFreer
    {
        void operator()(AVIOContext *io) const;
    };
    struct CodecFreer
    {
        void operator()(AVCodecContext *codec) const;
    };
    struct FrameFreer
    {
        void operator()(AVFrame *frame) const;
    };

    static int Interrupted(void *decoder);
    bool Stopped() const { return m_stop && m_stop(); }
    bool Seek(int64_t atUs, std::string *error);
    // Where to seek for the key frame at or before atUs; the frame is decoded.
    std::optional<int64_t> SeekTargetAtOrBefore(int64_t atUs, std::string *error);
    bool DecodeKeyFrame(bool skipToKey, std::string *error);
    int64_t ToUs(int64_t timestamp) const;
    int64_t FromUs(int64_t us) const;

    std::function<bool()> m_stop;
    std::unique_ptr<AVIOContext, IoFreer> m_io;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    AVStream *m_stream = nullptr;
    int m_index = -1;
    int64_t m_startUs = 0;
    int64_t m_frameUs = -1;
    int64_t m_frameEndUs = -1;
    uint64_t m_packetsDecoded = 0;
};
