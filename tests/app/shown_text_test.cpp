// Texts from outside as the screens show them: bounded, on one line, never a broken character.
#include "library.h"
#include "shown_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShownText, LongTextsKeepTheirStartAndEndAroundAnEllipsisOnOneLine)
{
    const QString note = QString::fromUtf8("\U0001F3B5"); // a surrogate pair
    const struct
    {
        const char *name;
        QString text;
        qsizetype max;
        QString shown;
    } cases[] = {
        {"short stays", u"Holiday"_s, 10, u"Holiday"_s},
        {"exactly the limit", u"abcdefghij"_s, 10, u"abcdefghij"_s},
        {"start and end kept", u"abcdefghijklmnop"_s, 9, u"abcd\u2026mnop"_s},
        {"line breaks and tabs become spaces", u"a\nb\tc\r"_s, 10, u"a b c "_s},
        {"a pair at the first cut is left out whole", u"abc"_s + note + u"defghijkl"_s, 8, u"abc\u2026jkl"_s},
        {"a pair at the second cut is left out whole", u"abcdefghi"_s + note + u"jkl"_s, 8,
         u"abcd\u2026jkl"_s},
        {"nothing at all", u"abc"_s, 0, QString()},
    };
    for (const auto &c : cases) {
        const QString shown = showntext::cut(c.text, c.max);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_LE(shown.size(), c.max) << c.name;
    }
    EXPECT_EQ(showntext::cutLines(u"one\ntwo\tthree"_s, 100), u"one\ntwo three"_s);

    // Megabytes of text come out at the limit, whatever they hold.
    const QString huge = QString(10'000'000, u'x') + u'\n' + note;
    EXPECT_EQ(showntext::cut(huge).size(), showntext::kName);
    EXPECT_FALSE(showntext::cut(huge).contains(u'\n'));
}

TEST(ShownText, TitlesOfNamesOfAnyLengthAreBounded)
{
    // A link may be 64 Ki characters long, and its last segment all of it.
    const QString link = u"https://example.com/"_s + QString(60'000, u'a') + u".mp4"_s;
    ASSERT_TRUE(library::fitsLimits(link));
    const QString title = library::titleOf(link);
    EXPECT_EQ(title.size(), showntext::kName);
    EXPECT_TRUE(title.startsWith(u"aaaa"_s));
    EXPECT_TRUE(title.endsWith(u"a.mp4"_s));
    // A Unix name may hold a line feed: the title is one line.
    EXPECT_EQ(library::titleOf(u"/m/first\nsecond.mkv"_s), u"first second"_s);
    // A text that is not a link is its own title, bounded too.
    EXPECT_EQ(library::titleOf(u"https://"_s + QString(100'000, u'h')).size(), showntext::kName);
}
