#pragma once

// Colours derived from the accent colour (Settings::color()) and the dark setting. The getters that
// need the theme's own colours (primary, surface, text and their shades) join when the theme exists.

#include <QColor>
#include <QList>

class Accent
{
public:
    // Each channel (alpha, red, green, blue) from a toward b by the fraction t.
    static QColor lerp(const QColor &a, const QColor &b, double t);
    // The colour with its alpha channel replaced.
    static QColor withOpacity(const QColor &c, double opacity);

    // The dark setting.
    static bool dark();
    // Card and tile background: a little of the accent over a neutral grey.
    static QColor tile();
    static QColor tile(const QColor &accent, bool dark);
    // The background behind the pages.
    static QColor workspace();
    static QColor workspace(const QColor &accent, bool dark);
    // Left-to-right stops of the title gradient: darkened accent, accent, lightened accent.
    static QList<QColor> titleGradient();
    static QList<QColor> titleGradient(const QColor &accent);
};
