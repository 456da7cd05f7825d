/*
 * Rotates RGB pictures by quarter turns and detects nearly black ones, both over rows packed
 * without padding.
 */
#include "rgb_picture.h"

#include <algorithm>

RgbPicture RotateClockwise(const RgbPicture &picture, int quarterTurns)
{
    const uint32_t w = picture.width;
    const uint32_t h = picture.height;
    const bool across = quarterTurns % 2 != 0;
    RgbPicture turned{across ? h : w, across ? w : h, std::vector<uint8_t>(picture.pixels.size())};
    for (uint32_t y = 0; y < turned.height; ++y) {
        for (uint32_t x = 0; x < turned.width; ++x) {
            // Walks the target and looks up the source of each pixel. One turn makes 3 × 2 into 2
            // × 3, and target (0, 0) takes source (0, 1), the bottom left corner. Turns must be 0
            // to 3, as other values find no case here.
            uint32_t sx = x, sy = y;
            switch (quarterTurns) {
            case 1: // the left column becomes the top row
                sx = y;
                sy = h - 1 - x;
                break;
            case 2:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 3: // the top row becomes the left column
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            const uint8_t *from = picture.pixels.data() + (size_t(sy) * w + sx) * 3;
            std::copy(from, from + 3, turned.pixels.data() + (size_t(y) * turned.width + x) * 3);
        }
    }
    return turned;
}

bool IsNearBlack(const RgbPicture &picture)
{
    const size_t count = size_t(picture.width) * picture.height;
    // An empty picture, or one with too few bytes for its size, does not count as black.
    if (count == 0 || picture.pixels.size() < count * 3)
        return false;
    size_t bright = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *p = picture.pixels.data() + i * 3;
        // Luma, near enough: (2 R + 5 G + B) / 8.
        if ((2 * p[0] + 5 * p[1] + p[2]) / 8 > 40)
            ++bright;
    }
    // Whole-number form of "under one percent": of 230,400 pixels, 2,303 bright ones are still
    // near black, 2,304 are not.
    return bright * 100 < count;
}
