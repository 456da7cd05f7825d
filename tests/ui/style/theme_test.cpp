#include "accent.h"
#include "color_scheme.h"
#include "settings.h"
#include "theme.h"
#include "theme_colors.h"

#include <QColor>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QColor kEmerald(0x08, 0x7A, 0x55);

struct PaletteEntry
{
    const char *key;
    QRgb argb;
};
const PaletteEntry kPalette[] = {
    {"emerald", 0xFF087A55}, {"orange", 0xFFF57C00}, {"red", 0xFFE53935},  {"pink", 0xFFE5398F},
    {"violet", 0xFF8A3FFC},  {"blue", 0xFF2F6BFF},   {"teal", 0xFF00A3A3}, {"graphite", 0xFF7A7F8C},
};

std::string hex(const QColor &c)
{
    return c.name(QColor::HexArgb).toStdString();
}

double luminance(const QColor &c)
{
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double lightness(const QColor &c)
{
    const double y = luminance(c);
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

} // namespace

// Emerald worked by hand from the formulas: primary, surface and page background in both modes.
TEST(ThemeColors, EmeraldPrimarySurfaceAndPageBackground)
{
    const ThemeColors dark = ThemeColors::derive(kEmerald, true);
    EXPECT_EQ(hex(dark.scheme.primary), "#ff399477"); // lerp(accent, white, 0.2)
    EXPECT_EQ(hex(dark.scheme.surface), "#ff16191e"); // lerp(#17151C, accent, 0.04)
    EXPECT_EQ(hex(dark.pageBackground), "#ff0e1214"); // lerp(#0F0E12, accent, 0.04)

    const ThemeColors light = ThemeColors::derive(kEmerald, false);
    EXPECT_EQ(hex(light.scheme.primary), "#ff087a55"); // the accent itself
    EXPECT_EQ(hex(light.scheme.surface), "#fff7fbf9"); // lerp(white, accent, 0.03)
    EXPECT_EQ(hex(light.pageBackground), "#ffe3e5e9"); // lerp(#EDEAF0, accent, 0.04)
}

TEST(ThemeColors, EmeraldDerivedAccentColours)
{
    const ThemeColors dark = ThemeColors::derive(kEmerald, true);
    EXPECT_EQ(dark.accent, dark.scheme.primary);
    EXPECT_EQ(dark.panel, dark.scheme.surface);
    EXPECT_EQ(dark.text, dark.scheme.onSurface);
    EXPECT_EQ(dark.muted.alpha(), 158);
    EXPECT_EQ(dark.faint.alpha(), 97);
    EXPECT_EQ(dark.line.alpha(), 31);
    EXPECT_EQ(dark.muted.rgb(), dark.text.rgb());
    EXPECT_EQ(hex(dark.tile), "#ff232930");               // lerp(#26232D, accent, 0.08)
    EXPECT_EQ(hex(dark.workspace), "#ff0e1315");          // lerp(#0F0E12, accent, 0.05)
    EXPECT_EQ(hex(dark.titleGradientStart), "#ff065b3f"); // lerp(accent, black, 0.25)
    EXPECT_EQ(hex(dark.titleGradientMiddle), "#ff087a55");
    EXPECT_EQ(hex(dark.titleGradientEnd), "#ff258969"); // lerp(accent, white, 0.12)
    EXPECT_EQ(hex(dark.sideBottom), "#ff054f37");       // lerp(accent, black, 0.35)
    EXPECT_EQ(hex(dark.sideStrip), "#ff066144");        // lerp(accent, black, 0.2)

    const ThemeColors light = ThemeColors::derive(kEmerald, false);
    EXPECT_EQ(hex(light.tile), "#ffe3e7eb");      // lerp(#F1EFF5, accent, 0.06)
    EXPECT_EQ(hex(light.workspace), "#ffced1d8"); // lerp(#D9D6DF, accent, 0.05)
}

// Every accent in both modes gives readable text on the panel and on the page, and the generated
// roles keep the accent's hue family (a red accent does not produce a green container).
TEST(ThemeColors, EveryAccentGivesReadableTextAndAccentHuedRoles)
{
    for (const PaletteEntry &a : kPalette) {
        for (bool dark : {true, false}) {
            SCOPED_TRACE(std::string(a.key) + (dark ? " dark" : " light"));
            const QColor seed = QColor::fromRgba(a.argb);
            const ThemeColors c = ThemeColors::derive(seed, dark);
            EXPECT_GE(contrast(c.text, c.panel), 7.0);
            EXPECT_GE(contrast(c.text, c.pageBackground), 7.0);
            EXPECT_GE(contrast(c.scheme.onPrimaryContainer, c.scheme.primaryContainer), 4.5);
            EXPECT_GE(contrast(c.scheme.onError, c.scheme.error), 4.5);
            EXPECT_EQ(dark, lightness(c.text) > lightness(c.panel));
            if (QString(a.key) != "graphite") {
                const int hueGap = std::abs(c.scheme.primaryContainer.hslHue() - seed.hslHue());
                EXPECT_LE(std::min(hueGap, 360 - hueGap), 30) << hex(c.scheme.primaryContainer);
            }
        }
    }
}

// A tone is a CIE lightness: the colour of tone T measures L* = T, whatever hue and chroma are
// asked (chroma is given up where sRGB cannot hold it, lightness never is).
TEST(ColorScheme, ToneIsLightnessInsideTheGamut)
{
    for (double hue : {0.0, 40.0, 100.0, 160.0, 230.0, 300.0}) {
        for (double chroma : {0.0, 20.0, 60.0, 150.0}) {
            for (double tone : {0.0, 10.0, 30.0, 50.0, 80.0, 95.0, 100.0}) {
                const QColor c = ColorScheme::tone(hue, chroma, tone);
                EXPECT_NEAR(lightness(c), tone, 0.6) << hue << " " << chroma << " " << tone << " " << hex(c);
            }
        }
    }
    EXPECT_EQ(hex(ColorScheme::tone(120, 80, 100)), "#ffffffff");
    EXPECT_EQ(hex(ColorScheme::tone(120, 80, 0)), "#ff000000");
}

TEST(Theme, FirstSourceAppliesAtOnceLaterOnesGlideOver200ms)
{
    Theme theme(nullptr);
    theme.setSource(QColor::fromRgba(0xFF2F6BFF), false);
    EXPECT_FALSE(theme.animating());
    EXPECT_EQ(theme.accent(), QColor::fromRgba(0xFF2F6BFF));
    EXPECT_FALSE(theme.dark());

    QSignalSpy colors(&theme, &Theme::colorsChanged);
    QSignalSpy dark(&theme, &Theme::darkChanged);
    const ThemeColors before = theme.colors();
    QElapsedTimer clock;
    clock.start();
    theme.setSource(QColor::fromRgba(0xFFE53935), true);
    EXPECT_EQ(dark.count(), 1);
    EXPECT_TRUE(theme.dark());
    EXPECT_TRUE(theme.animating());

    bool sawBetween = false;
    while (theme.animating() && clock.elapsed() < 5000) {
        QTest::qWait(10);
        if (!(theme.colors() == before) && !(theme.colors() == theme.target()))
            sawBetween = true;
    }
    EXPECT_FALSE(theme.animating());
    EXPECT_GE(clock.elapsed(), 180);
    EXPECT_TRUE(sawBetween);
    EXPECT_TRUE(theme.colors() == ThemeColors::derive(QColor::fromRgba(0xFFE53935), true));
    EXPECT_GE(colors.count(), 2);
}

TEST(Theme, SameSourceChangesNothing)
{
    Theme theme(nullptr);
    theme.setSource(kEmerald, true);
    QSignalSpy colors(&theme, &Theme::colorsChanged);
    QSignalSpy dark(&theme, &Theme::darkChanged);
    theme.setSource(kEmerald, true);
    EXPECT_FALSE(theme.animating());
    EXPECT_EQ(colors.count(), 0);
    EXPECT_EQ(dark.count(), 0);
}

TEST(Theme, NoCaptionFontMeansPaintedGlyphs)
{
    // No Segoe icon font on this machine: the caption glyphs are drawn as shapes.
    EXPECT_TRUE(Theme::captionFont().isEmpty());
}

// Where an accent marks a state on the player's dark surfaces (the frosted panel, the menus, the
// queue panel), it stands out by 3:1, and by 4.5:1 where it colours text; an accent already
// readable there is kept as it is. (#087A55 on a dark menu was about 3:1, too little for its text.)
TEST(ThemeColors, EveryAccentIsReadableOnTheDarkSurfacesOfThePlayer)
{
    const QColor surfaces[] = {ThemeColors::darkSurface(), QColor(0x0A, 0x09, 0x0C) /* the panel over black */,
                               QColor(0x14, 0x12, 0x17) /* the queue panel */};
    ASSERT_EQ(Settings::palette().size(), 8);
    for (const AccentColor &accent : Settings::palette()) {
        const QString key = accent.key;
        const QColor seed = accent.color;
        for (const bool dark : {true, false}) {
            const ThemeColors c = ThemeColors::derive(seed, dark);
            for (const QColor &surface : surfaces) {
                EXPECT_GE(ThemeColors::contrast(c.accentMarkOnDark, surface), 3.0) << key.toStdString();
                EXPECT_GE(ThemeColors::contrast(c.accentTextOnDark, surface), 4.5) << key.toStdString();
            }
            // Still the accent: its hue kept, and unchanged when it was readable already.
            if (ThemeColors::contrast(seed, ThemeColors::darkSurface()) >= 3.0) {
                EXPECT_EQ(c.accentMarkOnDark, seed) << key.toStdString();
            } else if (seed.hsvSaturation() > 40) {
                EXPECT_NEAR(c.accentMarkOnDark.hsvHue(), seed.hsvHue(), 6) << key.toStdString();
            }
        }
    }
    // The fault as seen: emerald as the text of a dark menu's ticked entry, about 3:1.
    EXPECT_LT(ThemeColors::contrast(QColor(0x08, 0x7A, 0x55), ThemeColors::darkSurface()), 4.5);
}
