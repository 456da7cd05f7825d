#include "frame_scale.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ScalerFreer
{
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};

// Untagged video is taken as a player takes it: HD sizes as BT.709, smaller ones as BT.601.
int YuvMatrix(const AVFrame &frame)
{
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    default:
        return frame.width >= 1280 || frame.height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

} // namespace

bool ScaleFrame(const AVFrame &frame, PictureSize target, RgbPicture *picture, std::string *error)
{
    const auto source = AVPixelFormat(frame.format);
    std::unique_ptr<SwsContext, ScalerFreer> scaler(
        sws_getContext(frame.width, frame.height, source, int(target.width), int(target.height),
                       AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        const char *name = av_get_pix_fmt_name(source);
        *error = std::string("cannot convert pictures of format ") + (name ? name : "unknown");
        return false;
    }
    const AVPixFmtDescriptor *description = av_pix_fmt_desc_get(source);
    if (description && !(description->flags & AV_PIX_FMT_FLAG_RGB)) {
        const bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
        const int *coefficients = sws_getCoefficients(YuvMatrix(frame));
        sws_setColorspaceDetails(scaler.get(), coefficients, fullRange, sws_getCoefficients(SWS_CS_DEFAULT),
                                 1, 0, 1 << 16, 1 << 16);
    }

    // swscale writes whole blocks of pixels, past the end of a row whose width is not a multiple of
    // its block (8 bytes past a tight 218-pixel picture): it gets a frame laid out as FFmpeg's own
    // (rows aligned and padded, spare rows below), and the rows are copied out tight.
    std::unique_ptr<AVFrame, FrameFreer> rgb(av_frame_alloc());
    if (!rgb) {
        *error = "out of memory";
        return false;
    }
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = int(target.width);
    rgb->height = int(target.height);
    if (av_frame_get_buffer(rgb.get(), 0) < 0) {
        *error = "out of memory";
        return false;
    }
    if (sws_scale(scaler.get(), const_cast<const uint8_t *const *>(frame.data), frame.linesize, 0,
                  frame.height, rgb->data, rgb->linesize) <= 0) {
        *error = "cannot scale the picture";
        return false;
    }
    const size_t rowBytes = size_t(target.width) * 3;
    RgbPicture scaled{target.width, target.height, std::vector<uint8_t>(rowBytes * target.height)};
    for (uint32_t y = 0; y < target.height; ++y)
        std::memcpy(scaled.pixels.data() + y * rowBytes, rgb->data[0] + size_t(y) * rgb->linesize[0],
                    rowBytes);
    *picture = std::move(scaled);
    return true;
}
