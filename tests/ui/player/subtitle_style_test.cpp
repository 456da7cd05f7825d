/*
 * Checks two pure calculations, the subtitle text scale and the bottom margin, against tables of
 * expected values.
 */
#include "subtitle_style.h"

#include <gtest/gtest.h>

TEST(SubtitleStyle, TextScalesWithTheViewAreaUpToFullSize)
{
    struct Case
    {
        // 1280x720 is two thirds of 1920x1080 each way, hence 2/3; twice that size stays capped at
        // 1, and zero width gives 0.
        double width, height, scale;
    } cases[] = {
        {1920, 1080, 1.0},      {3840, 2160, 1.0}, {960, 540, 0.5},
        {1280, 720, 2.0 / 3.0}, {480, 270, 0.25},  {0, 500, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(SubtitleStyle::scaleFor(c.width, c.height), c.scale, 1e-9) << c.width << "x" << c.height;
}

TEST(SubtitleStyle, LinesClearTheShownControlsAndGoBackDownWhenTheyHide)
{
    struct Case
    {
        const char *name;
        bool shown;
        // A cover of 105 gives 121, 16 more; 20 would give only 36, so the margin stays at 56.
        double cover, margin;
    } cases[] = {
        {"controls hidden", false, 105, 56},
        {"shown, the panel's height", true, 105, 121},
        {"shown, lower than the padding", true, 20, 56},
        {"shown, nothing measured yet", true, 0, 56},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(SubtitleStyle::bottomMargin(c.shown, c.cover), c.margin) << c.name;
}
