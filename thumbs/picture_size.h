#pragma once

#include <cstdint>

struct PictureSize
{
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PictureSize &, const PictureSize &) = default;
};

// Fits a picture into a cx × cx square keeping its proportions: rounded to the nearest pixel, never
// below 1, never enlarged.
PictureSize ThumbnailSize(uint32_t width, uint32_t height, uint32_t cx);

// The size of a seek-bar preview: width pixels wide in the picture's proportions (enlarged when
// smaller), and no taller than wide (a standing picture is fitted into width × width). Never below 1.
PictureSize PreviewSize(uint32_t width, uint32_t height, uint32_t previewWidth);
