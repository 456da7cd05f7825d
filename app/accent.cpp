/*
 * Works out accent-based colours by linear interpolation, channel by channel. The overloads
 * without arguments read the accent, and where needed the dark flag, from Settings at each call
 * and pass them to the overloads that depend on their arguments alone.
 */
#include "accent.h"

#include "settings.h"

#include <algorithm>
#include <cmath>

namespace {

int lerpChannel(int a, int b, double t)
{
    return std::clamp(int(a + (b - a) * t), 0, 255); // truncated, as the palette was tuned
}

} // namespace

QColor Accent::lerp(const QColor &a, const QColor &b, double t)
{
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor Accent::withOpacity(const QColor &c, double opacity)
{
    QColor out = c;
    // Rounded to nearest, unlike the truncation in lerpChannel: 0.5 gives 127.5 and so 128.
    // Opacities outside 0 to 1 end at 0 or 255.
    out.setAlpha(std::clamp(int(std::lround(255.0 * opacity)), 0, 255));
    return out;
}

bool Accent::dark()
{
    return Settings::instance()->dark();
}

QColor Accent::tile()
{
    return tile(Settings::instance()->color(), dark());
}

QColor Accent::tile(const QColor &accent, bool dark)
{
    // For a dark tile and an accent red of 255: 38 + 217 * 0.08 = 55.36, stored as 55.
    return dark ? lerp(QColor::fromRgba(0xFF26232D), accent, 0.08)
                : lerp(QColor::fromRgba(0xFFF1EFF5), accent, 0.06);
}

QColor Accent::workspace()
{
    return workspace(Settings::instance()->color(), dark());
}

QColor Accent::workspace(const QColor &accent, bool dark)
{
    return dark ? lerp(QColor::fromRgba(0xFF0F0E12), accent, 0.05)
                : lerp(QColor::fromRgba(0xFFD9D6DF), accent, 0.05);
}

QList<QColor> Accent::titleGradient()
{
    return titleGradient(Settings::instance()->color());
}

QList<QColor> Accent::titleGradient(const QColor &accent)
{
    return {lerp(accent, Qt::black, 0.25), accent, lerp(accent, Qt::white, 0.12)};
}
