// The scale step shared by the thumbnailer and the seek-bar previews, swept over every picture width
// and target size it meets: swscale writes whole blocks past the end of rows, which only shows as
// heap damage (or under valgrind, which CI runs this under: FFmpeg's own writes are invisible to an
// instrumented build). Each picture is a horizontal grey ramp, so a wrong row length or order shows
// too.

#include "frame_scale.h"
#include "grab_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// A grey ramp from dark at the left to light at the right, in any planar or packed format.
Frame Ramp(AVPixelFormat format, int width, int height)
{
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Decoders leave the padding as it was; swscale reads into it at the end of RGB rows.
    for (int plane = 0; plane < 4 && frame->buf[plane]; ++plane)
        memset(frame->buf[plane]->data, 0, frame->buf[plane]->size);
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    const bool rgb = d->flags & AV_PIX_FMT_FLAG_RGB;
    for (int c = 0; c < d->nb_components; ++c) {
        const AVComponentDescriptor &comp = d->comp[c];
        const bool chroma = !rgb && (c == 1 || c == 2);
        const int w = chroma ? AV_CEIL_RSHIFT(width, d->log2_chroma_w) : width;
        const int h = chroma ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
        const int top = (1 << comp.depth) - 1;
        for (int y = 0; y < h; ++y) {
            uint8_t *row = frame->data[comp.plane] + size_t(y) * frame->linesize[comp.plane];
            for (int x = 0; x < w; ++x) {
                // Limited-range luma for YUV, full range for RGB and grey.
                const double t = w > 1 ? double(x) / (w - 1) : 0;
                const int value =
                    chroma ? (top + 1) / 2
                           : (rgb || d->nb_components == 1 ? int(t * top) : int((16 + t * 219) / 255 * top));
                uint8_t *at = row + size_t(x) * comp.step + comp.offset;
                if (comp.depth > 8) {
                    at[0] = uint8_t(value << comp.shift);
                    at[1] = uint8_t((value << comp.shift) >> 8);
                } else {
                    at[0] = uint8_t(value);
                }
            }
        }
    }
    return frame;
}

// Every row the same grey ramp: darker at the left than at the right, and grey throughout.
::testing::AssertionResult IsRamp(const RgbPicture &picture, PictureSize size)
{
    if (picture.width != size.width || picture.height != size.height ||
        picture.pixels.size() != size_t(size.width) * size.height * 3)
        return ::testing::AssertionFailure() << "size " << picture.width << "x" << picture.height;
    const uint8_t *first = picture.pixels.data();
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t *row = first + size_t(y) * picture.width * 3;
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint8_t *p = row + x * 3;
            if (std::abs(p[0] - p[1]) > 12 || std::abs(p[1] - p[2]) > 12)
                return ::testing::AssertionFailure() << "not grey at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
            if (std::abs(p[1] - first[x * 3 + 1]) > 2)
                return ::testing::AssertionFailure() << "row " << y << " differs at " << x;
        }
    }
    if (picture.width >= 8 && first[(picture.width - 1) * 3 + 1] - first[1] < 100)
        return ::testing::AssertionFailure() << "no ramp";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Scales(AVPixelFormat format, int width, int height, uint32_t cx)
{
    const Frame frame = Ramp(format, width, height);
    if (!frame)
        return ::testing::AssertionFailure() << "no frame";
    const PictureSize target = ThumbnailSize(uint32_t(width), uint32_t(height), cx);
    RgbPicture picture;
    std::string error;
    if (!ScaleFrame(*frame, target, &picture, &error))
        return ::testing::AssertionFailure() << error;
    return IsRamp(picture, target);
}

// Every width a thumbnail or preview is made at, unscaled: where the overflow was (a 218-pixel
// wide picture of any height).
TEST(FrameScale, EveryWidthFrom16To1024AtItsOwnSize)
{
    for (int width = 16; width <= 1024; ++width)
        ASSERT_TRUE(Scales(AV_PIX_FMT_YUV420P, width, 6, 1024)) << width << " wide";
    ASSERT_TRUE(Scales(AV_PIX_FMT_YUV420P, 218, 160, 256));
}

// Every target size from 32 to 1024, scaled down from a wider picture, and odd source heights.
TEST(FrameScale, EverySizeFrom32To1024ScaledDown)
{
    for (uint32_t cx = 32; cx <= 1024; ++cx)
        ASSERT_TRUE(Scales(AV_PIX_FMT_YUV420P, 1030, 7, cx)) << "size " << cx;
}

// The formats decoders hand over, on a coarser grid of widths, heights and sizes.
TEST(FrameScale, OtherPixelFormatsOnAGrid)
{
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P,     AV_PIX_FMT_NV12,
                                     AV_PIX_FMT_GRAY8,   AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_RGB24};
    for (AVPixelFormat format : formats) {
        for (int width = 16; width <= 1024; width += 29) {
            for (int height : {1, 5, 64}) {
                for (uint32_t cx : {32u, 160u, 257u, 1024u})
                    ASSERT_TRUE(Scales(format, width, height, cx))
                        << av_get_pix_fmt_name(format) << " " << width << "x" << height << " at " << cx;
            }
        }
    }
}

} // namespace
