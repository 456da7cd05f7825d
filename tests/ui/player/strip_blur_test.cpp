// The processor's blur of the glass's strip: shrunk by averaging, blurred by a Gaussian, top row
// first whichever way the rows came.
#include "strip_blur.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Pixels = std::vector<std::uint8_t>;

// A strip of `width` x `height` RGBA pixels, each given by colour(x, y) as a grey (rows top first).
template <typename F> Pixels strip(int width, int height, F grey)
{
    Pixels pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto g = std::uint8_t(grey(x, y));
            pixels.insert(pixels.end(), {g, g, g, 255});
        }
    return pixels;
}

int redAt(const Pixels &texels, QSize size, int x, int y)
{
    return texels[(std::size_t(y) * size.width() + x) * 4];
}

} // namespace

TEST(StripBlur, AnEvenColourStaysThatColourToTheEdges)
{
    Pixels pixels;
    for (int i = 0; i < 400 * 40; ++i)
        pixels.insert(pixels.end(), {224, 176, 64, 255});
    const QSize size(100, 10);
    const Pixels texels = stripblur::shrinkAndBlur(pixels.data(), 400, 40, true, size, 5.5f);
    ASSERT_EQ(texels.size(), std::size_t(100 * 10 * 4));
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        EXPECT_EQ(texels[i], 224);
        EXPECT_EQ(texels[i + 1], 176);
        EXPECT_EQ(texels[i + 2], 64);
        EXPECT_EQ(texels[i + 3], 255);
    }
}

// Black on the left, white on the right: the shrunk strip ramps from black to white across the edge,
// half way at the edge, over the Gaussian's width (10 %–90 % over 2.56 deviations).
TEST(StripBlur, AnEdgeRampsOverTheDeviation)
{
    for (const float deviation : {2.0f, 5.5f, 8.0f}) {
        SCOPED_TRACE(deviation);
        const Pixels pixels = strip(800, 40, [](int x, int) { return x < 400 ? 0 : 255; });
        const QSize size(200, 10);
        const Pixels texels = stripblur::shrinkAndBlur(pixels.data(), 800, 40, false, size, deviation);
        const int reach = int(std::ceil(3 * deviation)) + 1;
        EXPECT_LT(redAt(texels, size, 100 - reach, 5), 3);
        EXPECT_GT(redAt(texels, size, 99 + reach, 5), 252);
        for (int x = 100 - reach; x < 99 + reach; ++x)
            EXPECT_LE(redAt(texels, size, x, 5), redAt(texels, size, x + 1, 5)) << x;
        EXPECT_NEAR((redAt(texels, size, 99, 5) + redAt(texels, size, 100, 5)) / 2.0, 127.5, 12);
        int from = 0, to = size.width() - 1;
        while (redAt(texels, size, from, 5) < 26)
            ++from;
        while (redAt(texels, size, to, 5) > 229)
            --to;
        EXPECT_NEAR(to - from + 1, 2.56 * deviation, 0.25 * 2.56 * deviation + 1.5);
    }
}

// Rows of the window's framebuffer come bottom up: the result still has the strip's top row first.
TEST(StripBlur, TheTopRowComesFirstWhicheverWayTheRowsCame)
{
    // White in the top half, black in the bottom half, as the picture shows it.
    const Pixels topFirst = strip(64, 64, [](int, int y) { return y < 32 ? 255 : 0; });
    Pixels bottomUp;
    for (int y = 63; y >= 0; --y)
        bottomUp.insert(bottomUp.end(), topFirst.begin() + y * 64 * 4, topFirst.begin() + (y + 1) * 64 * 4);
    const QSize size(16, 16);
    for (const bool rowsBottomUp : {false, true}) {
        SCOPED_TRACE(rowsBottomUp);
        const Pixels texels = stripblur::shrinkAndBlur((rowsBottomUp ? bottomUp : topFirst).data(), 64, 64,
                                                       rowsBottomUp, size, 1.0f);
        EXPECT_GT(redAt(texels, size, 8, 0), 250);
        EXPECT_LT(redAt(texels, size, 8, 15), 5);
    }
}
