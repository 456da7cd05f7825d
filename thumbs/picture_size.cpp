/*
 * Computes whole-pixel thumbnail and preview sizes by bringing the longer side to the limit, with
 * 0.5 added before the truncating cast to round to nearest.
 */
#include "picture_size.h"

#include <algorithm>

PictureSize ThumbnailSize(uint32_t width, uint32_t height, uint32_t cx)
{
    PictureSize size{width, height};
    if (width != 0 && height != 0 && (width > cx || height > cx)) {
        // 1920 × 1080 with cx 256 gives 256 × 144; 1000 × 1 would round to a height of 0 and is
        // held at 1.
        const double factor = double(cx) / double(std::max(width, height));
        size.width = std::max<uint32_t>(1, uint32_t(double(width) * factor + 0.5));
        size.height = std::max<uint32_t>(1, uint32_t(double(height) * factor + 0.5));
    }
    return size;
}

PictureSize PreviewSize(uint32_t width, uint32_t height, uint32_t previewWidth)
{
    if (width == 0 || height == 0 || previewWidth == 0)
        return {};
    const auto scaled = [](uint32_t length, uint32_t to, uint32_t from) {
        return std::max<uint32_t>(1, uint32_t(double(length) * to / from + 0.5));
    };
    // 1080 × 1920 at 320 takes the other branch and gives 180 × 320.
    if (height <= width)
        return {previewWidth, scaled(height, previewWidth, width)};
    return {scaled(width, previewWidth, height), previewWidth};
}
