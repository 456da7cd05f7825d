// The queue panel's arithmetic as tables: following the current row, drops turned into reorder
// arguments, the rows' places during a drag, and the queue diff that feeds the list model.
#include "queue_diff.h"
#include "queue_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using queuerules::FollowContext;
using queuerules::Scroll;

namespace {

// 100 rows of 48 px in a 480 px viewport: offsets 0..4320.
FollowContext list100(int index, double offset, bool jump = false)
{
    // The viewport holds exactly ten rows. Nothing counts as followed yet (-1), so a case that
    // expects no scroll must get it from the field it changes or from its own index and offset.
    return {.shown = true,
            .laidOut = true,
            .index = index,
            .lastFollowed = -1,
            .jump = jump,
            .offset = offset,
            .viewport = 480,
            .maxOffset = 100 * 48 - 480};
}

} // namespace

TEST(QueueFollow, CentresOnOpenLeavesVisibleRowsScrollsToOthersWithinTheList)
{
    struct Case
    {
        const char *name;
        FollowContext context;
        // Whether the caller should remember the index as followed. It is true even when no scroll
        // is needed, as for a visible row, but false when the step could not be taken and has to
        // be tried again.
        bool record;
        Scroll scroll;
        double target;
    };
    // The next three contexts each change one field of a row that would otherwise scroll, so that
    // field alone explains why nothing happens.
    FollowContext hidden = list100(40, 0);
    hidden.shown = false;
    FollowContext notLaidOut = list100(40, 0);
    notLaidOut.laidOut = false;
    FollowContext same = list100(40, 0);
    same.lastFollowed = 40;
    // Row 3 covers 144 to 192 and is fully visible at offset 0, yet a jump is still reported: on
    // opening, visibility is not considered. Its centred offset, 144 - 216 = -72, clamps to 0.
    FollowContext jumpVisible = list100(3, 0, true);
    // Row 40's top is 1920; centred: 1920 - 240 + 24.
    const double centred40 = 1704;
    // At offset 1704 the viewport ends at 2184. Row 41 (1968 to 2016) fits, but row 45 (2160 to
    // 2208) is cut by 24 px and counts as not visible. The clamped cases come from 96 - 216 = -120
    // for row 2 and 4704 - 216 = 4488 for row 98.
    const Case cases[] = {
        {"opening on 40 of 100 centres it at once", list100(40, 0, true), true, Scroll::Jump, centred40},
        {"41 still visible: no scroll", list100(41, centred40), true, Scroll::None, 0},
        {"90 is off screen: animated scroll", list100(90, centred40), true, Scroll::Animate,
         90 * 48 - 240 + 24},
        {"a row cut by the bottom edge scrolls", list100(45, centred40), true, Scroll::Animate,
         45 * 48 - 216},
        {"near the start clamps to 0", list100(2, 3000), true, Scroll::Animate, 0},
        {"near the end clamps to the maximum", list100(98, 0), true, Scroll::Animate, 4320},
        {"opening near the start: jump, clamped", jumpVisible, true, Scroll::Jump, 0},
        {"panel gone: nothing", hidden, false, Scroll::None, 0},
        {"not laid out: nothing, not recorded", notLaidOut, false, Scroll::None, 0},
        {"already followed: nothing", same, false, Scroll::None, 0},
        {"no current item: nothing", list100(-1, 0), false, Scroll::None, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const queuerules::FollowStep step = queuerules::follow(c.context);
        EXPECT_EQ(step.record, c.record);
        EXPECT_EQ(step.scroll, c.scroll);
        // Without a scroll the target has no meaning, so the zeros in those cases are not
        // compared.
        if (c.scroll != Scroll::None) {
            EXPECT_DOUBLE_EQ(step.target, c.target);
        }
    }
}

TEST(QueueFollow, ShortListNeverScrollsPastItsTop)
{
    // Three rows in a tall viewport: no offset is possible.
    const FollowContext c{
        .shown = true, .laidOut = true, .index = 2, .jump = true, .viewport = 600, .maxOffset = 0};
    // Centring row 2 would give 96 - 300 + 24 = -180. Both bounds are 0 here, so the clamp has
    // only one possible result.
    const auto step = queuerules::follow(c);
    EXPECT_EQ(step.scroll, Scroll::Jump);
    EXPECT_DOUBLE_EQ(step.target, 0);
}

TEST(QueueDrop, GapsBecomeReorderArgumentsCountedBeforeTheRowIsTakenOut)
{
    struct Case
    {
        const char *name;
        // Gap g lies above row g, and gap count lies after the last row, so a list of 6 has gaps 0
        // to 6.
        int from, gap, count;
        std::optional<std::pair<int, int>> move;
    };
    const std::optional<std::pair<int, int>> none;
    // Row 3 is bordered by gaps 3 and 4, and dropping on either leaves it where it is. The
    // shortest real move down is therefore from + 2: row 2 to gap 4 lands on row 3. Gaps outside
    // the list are clamped, but a row outside it gives no move at all.
    const Case cases[] = {
        {"one place down", 2, 4, 6, std::pair{2, 4}},
        {"several down", 1, 5, 6, std::pair{1, 5}},
        {"one place up", 3, 2, 6, std::pair{3, 2}},
        {"to the top", 4, 0, 6, std::pair{4, 0}},
        {"to the end", 0, 6, 6, std::pair{0, 6}},
        {"onto its own upper gap", 3, 3, 6, none},
        {"onto its own lower gap", 3, 4, 6, none},
        {"last row to the end", 5, 6, 6, none},
        {"past the end clamps", 0, 40, 6, std::pair{0, 6}},
        {"above the top clamps", 5, -3, 6, std::pair{5, 0}},
        {"row outside the list", 6, 0, 6, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pair goes to reorder() as it is; subtracting one for a downward move here would put
        // the row one place too high.
        EXPECT_EQ(queuerules::dropMove(c.from, c.gap, c.count), c.move);
    }
}

TEST(QueueDrop, GapUnderThePointerAndRowsMakingRoom)
{
    // Row 2 of 5 (its top at 96 px) dragged up or down.
    struct GapCase
    {
        const char *name;
        double top;
        int gap;
    };
    // The place changes once the row has moved more than half its height, 24 px: 72 is the border
    // going up and 120 going down. Going down, the answer skips from 2 to 4, since gap 3 is the
    // row's own lower edge and is reported as 2.
    const GapCase gaps[] = {
        {"at rest", 96, 2},
        {"a little up: its own place", 75, 2},
        {"half a row up: above row 1", 70, 1},
        {"a little down: its own place", 119, 2},
        {"half a row down: below row 3", 121, 4},
        {"far above the top", -100, 0},
        {"far below the end", 900, 5},
    };
    for (const GapCase &c : gaps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queuerules::gapAt(c.top, 2, 5), c.gap);
    }
    // An empty list has only gap 0, wherever the pointer is.
    EXPECT_EQ(queuerules::gapAt(40, 0, 0), 0);

    // Row 1 dragged over gap 4 of 6 rows: rows 2 and 3 close up, the others stay; dropped there it
    // lands between them and row 4, which is where reorder(1, 4) puts it.
    const int down[] = {0, 0, -1, -1, 0, 0};
    // Row 4 dragged over gap 1: rows 1..3 move down one.
    const int up[] = {0, 1, 1, 1, 0, 0};
    // Shifts are in whole rows, negative for up. The dragged row itself gets 0, since it follows
    // the pointer. A gap at the row's own place and a row of -1, when nothing is dragged, move no
    // row.
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(queuerules::dragShift(row, 1, 4), down[row]);
        EXPECT_EQ(queuerules::dragShift(row, 4, 1), up[row]);
        EXPECT_EQ(queuerules::dragShift(row, 2, 2), 0);
        EXPECT_EQ(queuerules::dragShift(row, -1, 3), 0);
    }
}

namespace {

// Applies the edits as a list model's user would.
QStringList applied(QStringList rows, const QList<QueueEdit> &edits, const QStringList &after)
{
    // Each edit's positions refer to the list as the edits before it left it, so the order of the
    // edits is part of the result.
    for (const QueueEdit &e : edits) {
        switch (e.kind) {
        // New values are read from the final queue at the same position, which is only right if
        // all rows above are already final. From a c e, inserting b at 1 and then d at 3 works;
        // the reverse order would not.
        case QueueEdit::Kind::Insert:
            for (int k = 0; k < e.count; ++k)
                rows.insert(e.first + k, after.at(e.first + k));
            break;
        case QueueEdit::Kind::Remove:
            rows.remove(e.first, e.count);
            break;
        // The target here is the row's final position, unlike the gap that reorder() takes. Moving
        // 1 to 3 turns a b c d e into a c d b e; as a gap the same move would be 4.
        case QueueEdit::Kind::Move:
            rows.move(e.first, e.to);
            break;
        case QueueEdit::Kind::Reset:
            rows = after;
            break;
        }
    }
    return rows;
}

} // namespace

TEST(QueueDiff, EachControllerOperationIsOneEditAndReplayingTheEditsGivesTheNewQueue)
{
    using K = QueueEdit::Kind;
    struct Case
    {
        const char *name;
        QStringList before, after;
        // The fields are kind, first, count and to. Edits are compared whole, so the target must
        // be 0 for all but moves, and a reset must carry the new length as its count.
        QList<QueueEdit> edits;
    };
    const QStringList abcde{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    // When two ranges go, the later one is removed first, so the earlier one's positions stay
    // valid: 3 and 4, then 0 and 1. A change that both reorders and adds, such as c a to a b c,
    // falls back to a reset. Between equal neighbours the second is the one reported as removed,
    // as the paths cannot tell which it was.
    const Case cases[] = {
        {"unchanged", abcde, abcde, {}},
        {"append", {u"a"_s, u"b"_s}, abcde, {{K::Insert, 2, 3, 0}}},
        {"first items", {}, {u"a"_s}, {{K::Insert, 0, 1, 0}}},
        {"move down", abcde, {u"a"_s, u"c"_s, u"d"_s, u"b"_s, u"e"_s}, {{K::Move, 1, 1, 3}}},
        {"move up", abcde, {u"d"_s, u"a"_s, u"b"_s, u"c"_s, u"e"_s}, {{K::Move, 3, 1, 0}}},
        {"swap neighbours", abcde, {u"a"_s, u"c"_s, u"b"_s, u"d"_s, u"e"_s}, {{K::Move, 1, 1, 2}}},
        {"remove one", abcde, {u"a"_s, u"b"_s, u"d"_s, u"e"_s}, {{K::Remove, 2, 1, 0}}},
        {"remove the last", abcde, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {{K::Remove, 4, 1, 0}}},
        {"empty", abcde, {}, {{K::Remove, 0, 5, 0}}},
        {"keep the middle one", abcde, {u"c"_s}, {{K::Remove, 3, 2, 0}, {K::Remove, 0, 2, 0}}},
        {"a new queue", abcde, {u"x"_s, u"y"_s}, {{K::Reset, 0, 2, 0}}},
        {"merged and sorted", {u"c"_s, u"a"_s}, {u"a"_s, u"b"_s, u"c"_s}, {{K::Reset, 0, 3, 0}}},
        {"merged into gaps", {u"a"_s, u"c"_s, u"e"_s}, abcde, {{K::Insert, 1, 1, 0}, {K::Insert, 3, 1, 0}}},
        {"duplicates: remove the second", {u"x"_s, u"x"_s, u"y"_s}, {u"x"_s, u"y"_s}, {{K::Remove, 1, 1, 0}}},
        {"duplicates: keep one of two", {u"x"_s, u"x"_s}, {u"x"_s}, {{K::Remove, 1, 1, 0}}},
        {"duplicates: move between twins",
         {u"x"_s, u"y"_s, u"x"_s},
         {u"y"_s, u"x"_s, u"x"_s},
         {{K::Move, 0, 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QueueEdit> edits = queueEdits(c.before, c.after);
        EXPECT_EQ(edits, c.edits);
        // The exact edits pin down what a view hears; replaying them also proves that the expected
        // list in the table is itself right.
        EXPECT_EQ(applied(c.before, edits, c.after), c.after);
    }
}
