/*
 * Grabs one frame under a single time limit: a decoder that lives for the call opens the reader,
 * goes to a key frame by fraction or takes the first frame, and delivers the picture at the size
 * ThumbnailSize gives.
 */
#include "video_frame_linux.h"

#include "video_decoder.h"

#include <chrono>

extern "C" {
#include <libavutil/log.h>
}

bool GrabVideoFrame(MediaReader &reader, const std::string &name, double fraction, uint32_t cx,
                    RgbPicture *picture, std::string *error)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunBudgetMs);
    VideoDecoder decoder;
    // The deadline is set before Open, so opening, seeking and decoding all draw on the same
    // budget.
    decoder.SetStopCheck([deadline] { return std::chrono::steady_clock::now() >= deadline; });
    if (!decoder.Open(reader, name, error))
        return false;
    if (fraction > 0) {
        const int64_t duration = decoder.DurationUs();
        if (duration <= 0) {
            *error = "unknown duration";
            return false;
        }
        // A fraction of 0.1 in a 50 s video asks for 5 s.
        if (!decoder.KeyFrameAt(int64_t(double(duration) * fraction), error))
            return false;
    } else if (!decoder.FirstFrame(error)) {
        return false;
    }
    const PictureSize shown = decoder.ShownSize();
    const PictureSize size = ThumbnailSize(shown.width, shown.height, cx);
    av_log(nullptr, AV_LOG_VERBOSE, "kavro-thumbnailer: frame at %.3f s, shown %ux%u, thumbnail %ux%u\n",
           decoder.FrameUs() / 1e6, shown.width, shown.height, size.width, size.height);
    return decoder.Picture(size, picture, error);
}
