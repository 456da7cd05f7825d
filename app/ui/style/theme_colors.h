#pragma once

#include "color_scheme.h"

#include <QColor>

// Every colour the screens draw with, derived from the accent colour and the light/dark choice:
// the generated scheme with its primary and surface replaced by our own formulas, the page
// background, and the derived accent colours (text shades, tiles, title gradient, side column).
struct KAVRO_APP_EXPORT ThemeColors
{
    ColorScheme scheme;

    QColor seed;           // the accent colour itself (Settings' palette colour)
    QColor pageBackground; // behind every page

    // Derived accent colours.
    QColor accent;    // = scheme.primary
    QColor panel;     // = scheme.surface
    QColor text;      // = scheme.onSurface
    QColor muted;     // text at 62 %
    QColor faint;     // text at 38 %
    QColor line;      // text at 12 %
    QColor tile;      // cards and list tiles
    QColor workspace; // behind the queue and the video
    QColor titleGradientStart, titleGradientMiddle, titleGradientEnd;

    // Side column: gradient from the accent down to the accent darkened 35 %; the strip that folds
    // it is the accent darkened 20 %.
    QColor sideTop, sideBottom, sideStrip;

    // The accent where it marks a state on the player's dark surfaces (the frosted control panel,
    // the menus, the queue panel), whatever the mode: lightened until it stands out from them by
    // 3:1 (WCAG's figure for a control's state), and by 4.5:1 where it colours text.
    QColor accentMarkOnDark, accentTextOnDark;

    // The lightest of those surfaces: a menu (#F01C1A21) over a black picture.
    static QColor darkSurface();
    // WCAG 2 contrast ratio of two opaque colours.
    static double contrast(const QColor &a, const QColor &b);
    // The colour, lightened towards white in small steps until its contrast with `surface` reaches
    // `ratio` (the colour itself when it already does).
    static QColor readableOn(const QColor &color, const QColor &surface, double ratio);

    static ThemeColors derive(const QColor &accentColor, bool dark);

    // Every colour interpolated from a towards b (used while the theme animates).
    static ThemeColors mix(const ThemeColors &a, const ThemeColors &b, double t);

    bool operator==(const ThemeColors &other) const;
};
