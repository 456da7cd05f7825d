// The icon fonts in the resources, read back as the screens draw them: every named code has a
// visible glyph in each font it is drawn with.
#include "icons.h"

#include <QFont>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

const Icons::Style kStyles[] = {Icons::Regular, Icons::Round, Icons::Outlined};

QRawFont rawFont(Icons::Style style)
{
    QFont font(Icons::family(style));
    font.setPixelSize(48);
    return QRawFont::fromFont(font);
}

// The outline of one code point in one style; empty when the font has no glyph for it.
QPainterPath outline(Icons::Style style, char16_t code)
{
    const QRawFont raw = rawFont(style);
    if (!raw.supportsCharacter(QChar(code)))
        return QPainterPath();
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(code)));
    return glyphs.size() == 1 && glyphs.first() != 0 ? raw.pathForGlyph(glyphs.first()) : QPainterPath();
}

} // namespace

// The three families are the fonts the build put into the resources, not a fallback: no other
// font on the machine answers to the rounded and outlined names.
TEST(Icons, EachStyleLoadsItsOwnFont)
{
    const std::pair<Icons::Style, const char *> expected[] = {
        {Icons::Regular, "Material Icons"},
        {Icons::Round, "Material Icons Round"},
        {Icons::Outlined, "Material Icons Outlined"},
    };
    for (const auto &[style, family] : expected) {
        SCOPED_TRACE(family);
        EXPECT_EQ(Icons::family(style).toStdString(), family);
        QFont font(Icons::family(style));
        font.setPixelSize(24);
        EXPECT_TRUE(QFontInfo(font).exactMatch());
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid());
        EXPECT_EQ(raw.familyName().toStdString(), family);
    }
}

TEST(Icons, EveryNamedCodeHasAGlyphInTheFontsItIsDrawnWith)
{
    for (const Icons::Entry &entry : Icons::entries())
        for (Icons::Style style : kStyles) {
            if (!(entry.styles & style))
                continue;
            SCOPED_TRACE(std::string(entry.name) + " in " + Icons::family(style).toStdString());
            const QPainterPath path = outline(style, entry.code);
            EXPECT_FALSE(path.isEmpty());
            // Drawn, not a blank: the outline covers a fair part of the 48 px em square.
            EXPECT_GT(path.boundingRect().width() * path.boundingRect().height(), 48.0 * 48.0 / 10);
        }
}

// Several controls show their state only through the style, so the two glyphs must differ.
TEST(Icons, FilledAndOutlinedGlyphsDiffer)
{
    const std::tuple<const char *, QString, Icons::Style, Icons::Style> pairs[] = {
        {"pushPin", Icons::pushPin(), Icons::Round, Icons::Outlined},
        {"movie", Icons::movie(), Icons::Regular, Icons::Outlined},
    };
    for (const auto &[name, code, filled, outlined] : pairs) {
        SCOPED_TRACE(name);
        ASSERT_EQ(code.size(), 1);
        const QPainterPath a = outline(filled, code.at(0).unicode());
        const QPainterPath b = outline(outlined, code.at(0).unicode());
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_FALSE(a == b);
    }
}
