/*
 * Checks how rowfit::fit shares a width among a row of pieces: the highest rank leaves first, an
 * overflow button then needs room of its own, and shrinkable pieces give way last.
 */
#include "row_fit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using rowfit::Piece;

TEST(RowFit, TheLeastUsedLeaveFirstThenTheShrinkablePiecesGiveWay)
{
    // prev, play, next (stay), time (shrinks to 0), snapshot (rank 3), fit (rank 2), queue (rank 1).
    const std::vector<Piece> row = {{36}, {46}, {36}, {80, 0, 0}, {36, 3}, {36, 2}, {36, 1}};
    const double overflowButton = 36;
    // The pieces add up to 306. At 305, dropping the snapshot leaves 270 plus 36 for the button,
    // still 306, so the fit goes too. At 200 the fixed pieces and the button take 154, which
    // leaves the time 46.
    struct Case
    {
        const char *name;
        double available;
        std::vector<bool> overflowed;
        bool overflow;
        double timeWidth;
    } cases[] = {
        {"everything fits", 306, {0, 0, 0, 0, 0, 0, 0}, false, 80},
        // The overflow button takes the room the first one leaves: two go at once.
        {"one pixel short", 305, {0, 0, 0, 0, 1, 1, 0}, true, 80},
        {"just room for the queue", 270, {0, 0, 0, 0, 1, 1, 0}, true, 80},
        {"one pixel less", 269, {0, 0, 0, 0, 1, 1, 1}, true, 80},
        {"all that may leave, the time whole", 234, {0, 0, 0, 0, 1, 1, 1}, true, 80},
        {"then the time shrinks", 200, {0, 0, 0, 0, 1, 1, 1}, true, 46},
        {"down to nothing, never below", 100, {0, 0, 0, 0, 1, 1, 1}, true, 0},
    };
    for (const Case &c : cases) {
        const rowfit::Fit fit = rowfit::fit(c.available, row, overflowButton);
        std::vector<bool> expected(c.overflowed.begin(), c.overflowed.end());
        EXPECT_EQ(fit.overflowed, expected) << c.name;
        EXPECT_EQ(fit.overflow, c.overflow) << c.name;
        EXPECT_DOUBLE_EQ(fit.widths[3], c.timeWidth) << c.name;
        const double used =
            std::accumulate(fit.widths.begin(), fit.widths.end(), 0.0) + (fit.overflow ? overflowButton : 0);
        // At 100 the fixed pieces and the button need 154 even with the time at 0, so the bound
        // cannot hold there.
        if (c.timeWidth > 0) {
            EXPECT_LE(used, c.available) << c.name;
        }
        for (size_t i = 0; i < row.size(); ++i) {
            if (fit.overflowed[i]) {
                EXPECT_EQ(fit.widths[i], 0) << c.name << " piece " << i;
            }
        }
    }
}

TEST(RowFit, OfEqualRankTheOneFurtherRightLeavesFirstAndNothingLeavesWithoutARank)
{
    // The three need 130; with the last one gone, 90 plus the button's 20 fits in 120.
    const std::vector<Piece> pair = {{50}, {40, 1}, {40, 1}};
    EXPECT_EQ(rowfit::fit(120, pair, 20).overflowed, (std::vector<bool>{false, false, true}));

    // No piece may leave: no overflow button, only shrinking.
    const std::vector<Piece> fixed = {{50}, {60, 0, 20}};
    // The 20 missing come off the second piece, 60 to 40; room kept for a button would have pushed
    // it to 20.
    const rowfit::Fit fit = rowfit::fit(90, fixed, 20);
    EXPECT_FALSE(fit.overflow);
    EXPECT_DOUBLE_EQ(fit.widths[1], 40);
}
