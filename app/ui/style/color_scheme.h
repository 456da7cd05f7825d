#pragma once

#include "kavro_export.h"

#include <QColor>

// A full set of colour roles generated from one seed colour through tonal palettes: each palette
// keeps the seed's hue (CIE LCh) at a fixed chroma, and a role is one tone (CIE L*) of a palette,
// reduced in chroma only as far as needed to stay inside sRGB.
struct KAVRO_APP_EXPORT ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;

    static ColorScheme fromSeed(const QColor &seed, bool dark);

    // The colour of tone 0..100 (CIE L*) at the given CIE LCh hue (degrees) and chroma, with the
    // chroma lowered until the colour fits in sRGB.
    static QColor tone(double hue, double chroma, double tone);
};
