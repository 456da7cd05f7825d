#pragma once

#include "kavro_export.h"

#include <QSize>

#include <cstdint>
#include <vector>

// The frosted glass's blur done by the processor, for software renderers: a strip of the picture read
// back as RGBA bytes, shrunk to `texels` by averaging the pixels each texel covers, then blurred by a
// Gaussian of `deviation` texels across and down (edges clamped). The same blur as the renderer's two
// passes; on a software renderer every pass is a scene its threads are woken for, and each cost more
// than this whole strip (a few thousand texels).
namespace stripblur {

// `pixels`: `width` x `height` RGBA bytes, rows `bottomUp` (OpenGL's order for the window) or top
// first. The result: `texels` RGBA bytes, top row first.
KAVRO_APP_EXPORT std::vector<std::uint8_t> shrinkAndBlur(const std::uint8_t *pixels, int width, int height, bool bottomUp,
                                                         QSize texels, float deviation);

} // namespace stripblur
