/*
 * Derives a full light or dark colour scheme from one seed colour. fromSeed converts the seed to
 * Lab, keeps its hue and chroma, and sets up palettes that differ in hue and chroma; each role is
 * then a palette read at a fixed tone, the Lab lightness from 0 to 100. ColorScheme::tone turns
 * such a triple back into sRGB, giving up chroma when the screen cannot show it. Nothing is
 * cached, so equal inputs give equal schemes.
 */
#include "color_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// sRGB (D65) <-> CIE XYZ <-> CIE L*a*b*.
constexpr double kWhiteX = 95.047, kWhiteY = 100.0, kWhiteZ = 108.883;

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double fromLinear(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    // The cube root gives way to a straight line near black. Both pieces meet at e:
    // cbrt(216/24389) = 6/29, and (8 + 16) / 116 is the same 0.2069. Change the constants here and
    // in labFInv together.
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double labFInv(double f)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    const double f3 = f * f * f;
    // Cubing f first lets the same threshold e choose the branch. Small f can give a negative
    // result, which linearRgbOf then judges by the channels it leads to.
    return f3 > e ? f3 : (116.0 * f - 16.0) / k;
}

struct Lab
{
    double l, a, b;
};

Lab labOf(const QColor &c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    // Scaled by 100 to match the white point, whose Y is 100; linearRgbOf divides by 100 again.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) * 100.0;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) * 100.0;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) * 100.0;
    const double fx = labF(x / kWhiteX), fy = labF(y / kWhiteY), fz = labF(z / kWhiteZ);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Linear sRGB of a Lab colour; false when it lies outside the sRGB gamut.
bool linearRgbOf(const Lab &lab, double rgb[3])
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double fx = fy + lab.a / 500.0;
    const double fz = fy - lab.b / 200.0;
    const double x = labFInv(fx) * kWhiteX / 100.0;
    const double y = labFInv(fy) * kWhiteY / 100.0;
    const double z = labFInv(fz) * kWhiteZ / 100.0;
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    // Tolerates rounding error at the gamut's edges; colorOf clamps what remains.
    constexpr double slack = 1e-9;
    return std::all_of(rgb, rgb + 3, [](double v) { return v >= -slack && v <= 1.0 + slack; });
}

QColor colorOf(const double linear[3])
{
    const auto ch = [](double v) {
        return std::clamp(static_cast<int>(std::lround(fromLinear(std::clamp(v, 0.0, 1.0)) * 255.0)), 0, 255);
    };
    return QColor(ch(linear[0]), ch(linear[1]), ch(linear[2]));
}

struct Palette
{
    double hue, chroma;
    QColor operator()(double t) const { return ColorScheme::tone(hue, chroma, t); }
};

} // namespace

// Treats hue (degrees) and chroma as polar coordinates in the a/b plane. Hue and tone are kept;
// only chroma is reduced if the colour does not fit.
QColor ColorScheme::tone(double hue, double chroma, double tone)
{
    tone = std::clamp(tone, 0.0, 100.0);
    const double rad = hue * std::numbers::pi / 180.0;
    const double ca = std::cos(rad), sa = std::sin(rad);
    double rgb[3];
    if (linearRgbOf({tone, chroma * ca, chroma * sa}, rgb))
        return colorOf(rgb);
    // Largest chroma that still fits: the grey axis always does, so bisect between it and the wish.
    double lo = 0.0, hi = chroma;
    // lo stays at a chroma that fits, hi at one that does not. Thirty halvings shrink a range of
    // 56 to about 0.00000005, far below one 8-bit step.
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (linearRgbOf({tone, mid * ca, mid * sa}, rgb))
            lo = mid;
        else
            hi = mid;
    }
    // rgb still holds the last midpoint tried, which may be out of gamut, so it is computed again
    // from lo.
    linearRgbOf({tone, lo * ca, lo * sa}, rgb);
    return colorOf(rgb);
}

ColorScheme ColorScheme::fromSeed(const QColor &seed, bool dark)
{
    const Lab lab = labOf(seed.toRgb());
    const double chroma = std::hypot(lab.a, lab.b);
    double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    // atan2 yields -180 to 180 degrees; -30 becomes 330.
    if (hue < 0)
        hue += 360.0;

    // Chromas of the tonal-spot scheme: a vivid primary even from a dull seed, quiet companions.
    const Palette p{hue, std::max(56.0, chroma)};
    const Palette s{hue, 19.0};
    // Wraps past the full circle: a seed hue of 330 gives 390, hence 30.
    const Palette t{std::fmod(hue + 60.0, 360.0), 28.0};
    const Palette n{hue, 5.0};
    const Palette nv{hue, 10.0};
    // Fixed hue, so errors stay red whatever the seed.
    const Palette e{40.0, 90.0};

    ColorScheme c;
    // Each fill and its "on" colour lie at least 50 tones apart, which keeps text readable; the
    // closest pair is the dark surfaceVariant at 30 with 80. Keep that distance when changing a
    // tone.
    if (dark) {
        c.primary = p(80), c.onPrimary = p(20), c.primaryContainer = p(30), c.onPrimaryContainer = p(90);
        c.secondary = s(80), c.onSecondary = s(20), c.secondaryContainer = s(30),
        c.onSecondaryContainer = s(90);
        c.tertiary = t(80), c.onTertiary = t(20), c.tertiaryContainer = t(30), c.onTertiaryContainer = t(90);
        c.error = e(80), c.onError = e(20), c.errorContainer = e(30), c.onErrorContainer = e(90);
        c.background = n(10), c.onBackground = n(90);
        c.surface = n(10), c.onSurface = n(90), c.surfaceVariant = nv(30), c.onSurfaceVariant = nv(80);
        c.outline = nv(60), c.outlineVariant = nv(30);
        // inversePrimary takes the primary tone of the opposite mode: 40 here, 80 in the light
        // branch.
        c.inverseSurface = n(90), c.onInverseSurface = n(20), c.inversePrimary = p(40);
    } else {
        c.primary = p(40), c.onPrimary = p(100), c.primaryContainer = p(90), c.onPrimaryContainer = p(10);
        c.secondary = s(40), c.onSecondary = s(100), c.secondaryContainer = s(90),
        c.onSecondaryContainer = s(10);
        c.tertiary = t(40), c.onTertiary = t(100), c.tertiaryContainer = t(90), c.onTertiaryContainer = t(10);
        c.error = e(40), c.onError = e(100), c.errorContainer = e(90), c.onErrorContainer = e(10);
        c.background = n(99), c.onBackground = n(10);
        c.surface = n(99), c.onSurface = n(10), c.surfaceVariant = nv(90), c.onSurfaceVariant = nv(30);
        c.outline = nv(50), c.outlineVariant = nv(80);
        c.inverseSurface = n(20), c.onInverseSurface = n(95), c.inversePrimary = p(80);
    }
    // Tone 0 leaves no room for chroma, so the tinted neutral comes out black in both modes.
    c.shadow = n(0);
    c.scrim = n(0);
    return c;
}
