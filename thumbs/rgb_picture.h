#pragma once

#include <cstdint>
#include <vector>

// An 8-bit RGB picture: rows of width × 3 bytes, top row first.
struct RgbPicture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Rotates a picture clockwise by quarter turns (0 to 3).
RgbPicture RotateClockwise(const RgbPicture &picture, int quarterTurns);

// Next to nothing to see: black or nearly so (a fade, a cut to black), no pixel in a hundred
// brighter than a dim grey. A dark scene with a lit part, or titles on black, is not.
bool IsNearBlack(const RgbPicture &picture);
