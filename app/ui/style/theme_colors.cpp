/*
 * Turns one accent colour and a light/dark choice into the full set of theme colours, and blends
 * or compares two such sets. The derivation starts from a generated scheme, replaces two of its
 * entries, then computes the remaining colours from the accent and that scheme. Blending and
 * comparison walk two tables of member pointers, one for the nested scheme and one for the colours
 * beside it. Nothing here keeps mutable state, so each result depends only on its arguments.
 */
#include "theme_colors.h"

#include "accent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    return Accent::lerp(a, b, t);
}

using SchemeField = QColor ColorScheme::*;
constexpr SchemeField kSchemeFields[] = {
    &ColorScheme::primary,
    &ColorScheme::onPrimary,
    &ColorScheme::primaryContainer,
    &ColorScheme::onPrimaryContainer,
    &ColorScheme::secondary,
    &ColorScheme::onSecondary,
    &ColorScheme::secondaryContainer,
    &ColorScheme::onSecondaryContainer,
    &ColorScheme::tertiary,
    &ColorScheme::onTertiary,
    &ColorScheme::tertiaryContainer,
    &ColorScheme::onTertiaryContainer,
    &ColorScheme::error,
    &ColorScheme::onError,
    &ColorScheme::errorContainer,
    &ColorScheme::onErrorContainer,
    &ColorScheme::background,
    &ColorScheme::onBackground,
    &ColorScheme::surface,
    &ColorScheme::onSurface,
    &ColorScheme::surfaceVariant,
    &ColorScheme::onSurfaceVariant,
    &ColorScheme::outline,
    &ColorScheme::outlineVariant,
    &ColorScheme::shadow,
    &ColorScheme::scrim,
    &ColorScheme::inverseSurface,
    &ColorScheme::onInverseSurface,
    &ColorScheme::inversePrimary,
};

using Field = QColor ThemeColors::*;
// The nested scheme is not a QColor and cannot be listed here, so loops over a whole theme need
// both tables.
constexpr Field kFields[] = {
    &ThemeColors::seed,
    &ThemeColors::pageBackground,
    &ThemeColors::accent,
    &ThemeColors::panel,
    &ThemeColors::text,
    &ThemeColors::muted,
    &ThemeColors::faint,
    &ThemeColors::line,
    &ThemeColors::tile,
    &ThemeColors::workspace,
    &ThemeColors::titleGradientStart,
    &ThemeColors::titleGradientMiddle,
    &ThemeColors::titleGradientEnd,
    &ThemeColors::sideTop,
    &ThemeColors::sideBottom,
    &ThemeColors::sideStrip,
    &ThemeColors::accentMarkOnDark,
    &ThemeColors::accentTextOnDark,
};

// A colour added to either struct must be listed above, or the animation and comparison skip it.
static_assert(std::size(kSchemeFields) * sizeof(QColor) == sizeof(ColorScheme));
// The sums match only while both structs hold nothing but QColor members; a member of another type
// stops the build here.
static_assert(std::size(kFields) * sizeof(QColor) + sizeof(ColorScheme) == sizeof(ThemeColors));

} // namespace

ThemeColors ThemeColors::derive(const QColor &accentColor, bool dark)
{
    // QColor's == also compares the colour spec, so an HSV accent stored as it came would differ
    // from the same shade in RGB.
    const QColor a = accentColor.toRgb();
    ThemeColors c;
    c.seed = a;
    c.scheme = ColorScheme::fromSeed(a, dark);
    // Must follow fromSeed, which assigns the whole scheme, and precede the copies into accent and
    // panel below.
    c.scheme.primary = dark ? lerpColor(a, kWhite, 0.2) : a;
    c.scheme.surface = dark ? lerpColor(QColor(0x17, 0x15, 0x1C), a, 0.04) : lerpColor(kWhite, a, 0.03);
    c.pageBackground =
        dark ? lerpColor(QColor(0x0F, 0x0E, 0x12), a, 0.04) : lerpColor(QColor(0xED, 0xEA, 0xF0), a, 0.04);

    c.accent = c.scheme.primary;
    c.panel = c.scheme.surface;
    c.text = c.scheme.onSurface;
    c.muted = Accent::withOpacity(c.text, 0.62);
    c.faint = Accent::withOpacity(c.text, 0.38);
    c.line = Accent::withOpacity(c.text, 0.12);
    c.tile = Accent::tile(a, dark);
    c.workspace = Accent::workspace(a, dark);
    const QList<QColor> title = Accent::titleGradient(a);
    // value() gives an invalid QColor for a missing index, where operator[] would be out of
    // bounds.
    c.titleGradientStart = title.value(0);
    c.titleGradientMiddle = title.value(1);
    c.titleGradientEnd = title.value(2);
    c.sideTop = a;
    c.sideBottom = lerpColor(a, kBlack, 0.35);
    c.sideStrip = lerpColor(a, kBlack, 0.2);
    c.accentMarkOnDark = readableOn(a, darkSurface(), 3.0);
    c.accentTextOnDark = readableOn(a, darkSurface(), 4.5);
    return c;
}

// For example, red 0x1C is 28, and 28 * 0.94 is about 26, or 0x1A.
QColor ThemeColors::darkSurface()
{
    // 94 % of #1C1A21 over black.
    return QColor(0x1A, 0x18, 0x1F);
}

// The order of the arguments does not matter, and alpha is ignored. Results run from 1 for equal
// colours to 1.05 / 0.05 = 21 for white on black.
double ThemeColors::contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ThemeColors::readableOn(const QColor &color, const QColor &surface, double ratio)
{
    const QColor base = color.toRgb();
    // Step 0 tests the colour unchanged, and the first match wins, so a higher ratio never stops
    // at an earlier step.
    for (int step = 0; step <= 100; ++step) {
        const QColor candidate = lerpColor(base, kWhite, step / 100.0);
        if (contrast(candidate, surface) >= ratio)
            return candidate;
    }
    // Reached when no step meets the ratio: on a white surface even white gives only 1:1, so
    // callers cannot assume the ratio holds.
    return kWhite;
}

// Derived colours are blended directly, not derived again, so the contrast ratios are not checked
// for in-between values.
ThemeColors ThemeColors::mix(const ThemeColors &a, const ThemeColors &b, double t)
{
    ThemeColors out;
    for (SchemeField f : kSchemeFields)
        out.scheme.*f = lerpColor(a.scheme.*f, b.scheme.*f, t);
    for (Field f : kFields)
        out.*f = lerpColor(a.*f, b.*f, t);
    return out;
}

bool ThemeColors::operator==(const ThemeColors &other) const
{
    for (SchemeField f : kSchemeFields)
        if (scheme.*f != other.scheme.*f)
            return false;
    for (Field f : kFields)
        if (this->*f != other.*f)
            return false;
    return true;
}
