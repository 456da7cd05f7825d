#pragma once

#include <cstdint>
#include <string>

// Turns the JPEG frame of a grab into the thumbnail file: decoded (at a reduced DCT scale when the
// frame is much larger than the thumbnail), fitted into a cx × cx square by area averaging, and
// written as an 8-bit RGB PNG. On failure nothing is left at pngPath and error says why.
bool WriteThumbnailPng(const std::string &jpegPath, uint32_t cx, const std::string &pngPath,
                       std::string *error);
