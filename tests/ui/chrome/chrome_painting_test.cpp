#include "caption_glyph_item.h"
#include "flag_item.h"

#include <QImage>
#include <QPainter>
#include <functional>

#include <gtest/gtest.h>

namespace {

QImage render(const std::function<void(QPainter &)> &draw, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    draw(p);
    return img;
}

QImage flag(const QString &code, int w = 220, int h = 150)
{
    return render([&](QPainter &p) { FlagItem::paintFlag(p, QRectF(0, 0, w, h), code, 20); }, w, h);
}

std::string hex(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexArgb).toStdString();
}

// Ink: pixels whose alpha shows something was drawn.
int inkIn(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qAlpha(img.pixel(x, y)) > 128;
    return n;
}

} // namespace

TEST(Flags, FrenchFlagHasThreeEqualBandsBlueWhiteRed)
{
    const QImage img = flag("fr");
    struct Probe
    {
        int x, y;
        const char *color;
    } probes[] = {
        {36, 75, "#ff0055a4"},  {72, 20, "#ff0055a4"},  {110, 75, "#ffffffff"}, {76, 130, "#ffffffff"},
        {143, 75, "#ffffffff"}, {183, 75, "#ffef4135"}, {148, 20, "#ffef4135"},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(hex(img.pixel(p.x, p.y)), p.color) << p.x << "," << p.y;
    // The corners are rounded away.
    EXPECT_LT(qAlpha(img.pixel(0, 0)), 40);
    EXPECT_LT(qAlpha(img.pixel(219, 149)), 40);
}

TEST(Flags, UnionFlagCrossesAndSaltiresWhereTheyBelong)
{
    // 220 x 150: red cross bands at y 60..90 and x 95..125, white borders to y 49.5..100.5 and
    // x 84.5..135.5; diagonals white 30 wide with a red core 12 wide.
    const QImage img = flag("en");
    struct Probe
    {
        int x, y;
        const char *color;
    } probes[] = {
        {110, 75, "#ffc8102e"}, {5 + 20, 75, "#ffc8102e"}, {110, 10, "#ffc8102e"}, // red cross
        {40, 53, "#ffffffff"},  {40, 97, "#ffffffff"},     {88, 20, "#ffffffff"},  // its white border
        {60, 10, "#ff012169"},  {200, 112, "#ff012169"},   {20, 112, "#ff012169"}, // blue fields
        {44, 30, "#ffc8102e"},  {176, 30, "#ffc8102e"},                            // red saltire
    };
    for (const Probe &p : probes)
        EXPECT_EQ(hex(img.pixel(p.x, p.y)), p.color) << p.x << "," << p.y;
    // Beside the red diagonal, inside the white one.
    const QColor nearDiagonal = QColor::fromRgba(img.pixel(44, 42));
    EXPECT_GT(nearDiagonal.red(), 230);
    EXPECT_GT(nearDiagonal.blue(), 230);
}

TEST(Flags, UnknownCodeDrawsNothing)
{
    const QImage img = flag("de");
    EXPECT_EQ(inkIn(img, img.rect()), 0);
}

// Each caption glyph keeps to a 10 x 10 box centred in its button and has its own shape.
TEST(CaptionGlyphs, ShapesFitTheBoxAndDifferFromEachOther)
{
    const int w = 46, h = 42;
    const auto glyph = [&](int code) {
        return render(
            [&](QPainter &p) { CaptionGlyphItem::paintGlyph(p, QRectF(0, 0, w, h), code, Qt::white); }, w, h);
    };
    const QRect box(18, 16, 10, 10);
    const QRect outside = QRect(0, 0, w, h);

    const QImage minimize = glyph(CaptionGlyphItem::Minimize);
    EXPECT_EQ(inkIn(minimize, box), 10); // one 10 px line
    EXPECT_EQ(inkIn(minimize, outside), 10);

    const QImage maximize = glyph(CaptionGlyphItem::Maximize);
    EXPECT_EQ(inkIn(maximize, box), 36);                       // a 10 x 10 outline
    EXPECT_EQ(inkIn(maximize, box.adjusted(1, 1, -1, -1)), 0); // hollow

    const QImage restore = glyph(CaptionGlyphItem::Restore);
    EXPECT_EQ(inkIn(restore, outside), inkIn(restore, box));
    EXPECT_GT(inkIn(restore, box), 36);
    EXPECT_NE(restore, maximize);

    const QImage close = glyph(CaptionGlyphItem::Close);
    EXPECT_EQ(inkIn(close, outside.adjusted(0, 0, 0, 0)), inkIn(close, box.adjusted(-1, -1, 1, 1)));
    EXPECT_GT(inkIn(close, QRect(22, 20, 2, 2)), 0); // crosses in the middle
    EXPECT_EQ(inkIn(close, QRect(22, 16, 2, 1)), 0); // but not at the top edge's middle

    EXPECT_EQ(inkIn(glyph(0x41), outside), 0);
}
