/*
 * Checks the subtitle scale against a table: full size from 1920x1080 upwards, proportionally
 * smaller below, so 960x540 gives 0.5 and zero width 0.
 */
#include "subtitle_style.h"

#include <gtest/gtest.h>

TEST(SubtitleStyle, TextScalesWithTheViewAreaUpToFullSize)
{
    struct Case
    {
        double width, height, scale;
    } cases[] = {
        {1920, 1080, 1.0},      {3840, 2160, 1.0}, {960, 540, 0.5},
        {1280, 720, 2.0 / 3.0}, {480, 270, 0.25},  {0, 500, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(SubtitleStyle::scaleFor(c.width, c.height), c.scale, 1e-9) << c.width << "x" << c.height;
}
