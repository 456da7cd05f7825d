// The pure rules behind the chapter keys and the A-B loop.
#include "ab_loop.h"
#include "chapters.h"
#include "language_guard.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using chapters::Chapter;
using chapters::Jump;

namespace {

// Three chapters at 0, 60 and 120 s, the last one untitled (as libmpv names it).
QList<Chapter> film()
{
    // The middle chapter comes first here, so a list that merely kept the given order would fail
    // the checks on list[0] and list[1].
    return chapters::fromEngine({
        QVariantMap{{"time", 60.0}, {"title", "Middle"}},
        QVariantMap{{"time", 0.0}, {"title", "Opening"}},
        QVariantMap{{"time", 120.0}, {"title", "(unnamed)"}},
    });
}

} // namespace

TEST(Chapters, TheEnginesListInTimeOrderWithoutItsPlaceholderTitle)
{
    const QList<Chapter> list = film();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], (Chapter{0, "Opening"}));
    EXPECT_EQ(list[1], (Chapter{60, "Middle"}));
    EXPECT_EQ(list[2], (Chapter{120, ""}));
    // Entries without a time are not chapters.
    EXPECT_TRUE(chapters::fromEngine({QVariantMap{{"title", "x"}}, QVariant(3)}).isEmpty());
    // Writing the list out and reading it back must lose nothing, including the empty title of the
    // chapter at 120 s, and must not reorder it.
    EXPECT_EQ(chapters::fromEngine(chapters::toVariant(list)), list);
}

TEST(Chapters, NextAndPreviousFromEveryKindOfPosition)
{
    // The film's first chapter starts 10 s in, so there is a "before the first chapter".
    const QList<Chapter> late = chapters::fromEngine(
        {QVariantMap{{"time", 10.0}}, QVariantMap{{"time", 60.0}}, QVariantMap{{"time", 120.0}}});
    const struct
    {
        const char *name;
        QList<Chapter> list;
        double position;
        // The number after Jump::Chapter is a zero-based index into the sorted list; the jumps to
        // another item name no chapter.
        Jump next, previous;
    } cases[] = {
        {"before the first chapter", late, 4.0, {Jump::Chapter, 0}, {Jump::PreviousItem}},
        {"at the first chapter's start", late, 10.0, {Jump::Chapter, 1}, {Jump::PreviousItem}},
        {"within 2 s of the first start", late, 12.0, {Jump::Chapter, 1}, {Jump::PreviousItem}},
        {"inside the first chapter", late, 30.0, {Jump::Chapter, 1}, {Jump::Chapter, 0}},
        {"within 2 s of a start", late, 61.5, {Jump::Chapter, 2}, {Jump::Chapter, 0}},
        {"exactly 2 s into a chapter", late, 62.0, {Jump::Chapter, 2}, {Jump::Chapter, 0}},
        {"just past 2 s", late, 62.1, {Jump::Chapter, 2}, {Jump::Chapter, 1}},
        {"inside the last chapter", late, 150.0, {Jump::NextItem}, {Jump::Chapter, 2}},
        {"early in the last chapter", late, 121.0, {Jump::NextItem}, {Jump::Chapter, 1}},
        {"no chapters", {}, 30.0, {Jump::NextItem}, {Jump::PreviousItem}},
        {"one chapter at zero",
         chapters::fromEngine({QVariantMap{{"time", 0.0}}}),
         30.0,
         {Jump::NextItem},
         {Jump::Chapter, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chapters::next(c.list, c.position), c.next);
        // Going back depends on how far into the chapter the position is. Up to and including 2 s
        // it goes to the chapter before, beyond that to the current one's start: 62.0 is 2 s past
        // 60 and gives chapter 0, while 62.1 gives chapter 1. At 12.0 there is no earlier chapter,
        // so it leaves for the previous item.
        EXPECT_EQ(chapters::previous(c.list, c.position), c.previous);
    }
}

TEST(Chapters, LabelIsTheTitleOrThePositionInBothLanguages)
{
    const QList<Chapter> list = film();
    for (const auto &[lang, numbered] :
         {std::pair{"fr", u"Chapitre 3 / 3"_s}, std::pair{"en", u"Chapter 3 / 3"_s}}) {
        LanguageGuard guard(QString::fromLatin1(lang));
        EXPECT_EQ(chapters::label(list, 0), u"Opening"_s);
        // Index 2 has no title, so the label counts from one: third of three. The words follow the
        // language set for this pass.
        EXPECT_EQ(chapters::label(list, 2), numbered);
        // An index just past the end yields an empty string.
        EXPECT_EQ(chapters::label(list, 3), QString());
    }
}

TEST(AbLoop, PressesGoStartSpanOffAndPositionsOutsideClearIt)
{
    using abloop::Loop;
    const Loop off;
    // The presses.
    const Loop a = abloop::press(off, 83.0);
    EXPECT_EQ(a, (Loop{83.0, std::nullopt}));
    EXPECT_EQ(abloop::press(a, 91.5), (Loop{83.0, 91.5}));
    EXPECT_EQ(abloop::press(a, 70.0), (Loop{70.0, 83.0})) << "B before A: the span runs from B to A";
    // The second press is only 0.05 s after the first, so the loop is dropped instead of keeping a
    // tiny span.
    EXPECT_EQ(abloop::press(a, 83.05), off) << "no span at all";
    // With both points set, a third press clears the loop wherever it falls, even inside the span.
    EXPECT_EQ(abloop::press(Loop{83.0, 91.5}, 85.0), off);
    EXPECT_TRUE(abloop::press(Loop{83.0, 91.5}, 85.0).isOff());
    EXPECT_TRUE((Loop{83.0, 91.5}).isActive());
    EXPECT_FALSE(a.isActive());

    // Which positions keep it.
    const struct
    {
        Loop loop;
        double position;
        bool holds;
    } cases[] = {
        {off, 0.0, true},
        {a, 83.0, true},
        {a, 200.0, true},
        {a, 82.8, true},
        {a, 82.5, false},
        {Loop{83.0, 91.5}, 83.0, true},
        {Loop{83.0, 91.5}, 91.7, true},
        {Loop{83.0, 91.5}, 92.0, false},
        {Loop{83.0, 91.5}, 10.0, false},
        {Loop{83.0, 91.5}, 87.0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // Both ends have some slack: 82.8 and 91.7, each 0.2 s outside, keep the loop, while 82.5
        // and 92.0, each 0.5 s outside, do not. With only A set there is no upper limit, so 200.0
        // holds.
        EXPECT_EQ(abloop::holdsAt(c.loop, c.position), c.holds);
    }
}
