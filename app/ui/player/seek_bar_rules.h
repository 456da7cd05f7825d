#pragma once
// The seek bar's arithmetic: what is played, loaded and hovered as fractions of the bar, where the
// time bubble goes, and where a click or a finished drag sends playback. Times are whole
// milliseconds; the bar's geometry is in pixels.

#include "kavro_export.h"

#include <QtGlobal>

#include <optional>

namespace seekbar {

inline constexpr double bubbleWidth = 60;

struct Input
{
    qint64 positionMs = 0;
    qint64 durationMs = 0; // 0: unknown or a live stream
    qint64 bufferedMs = 0;
    double width = 0;
    std::optional<double> hoverX = {};       // pointer over the bar, pixels from its left edge
    std::optional<double> dragFraction = {}; // set only while dragging
    bool hovered = false;
};

struct Layout
{
    double played = 0; // 0..1
    double loaded = 0; // 0..1, even when the engine has loaded past the end
    std::optional<double> hoverFraction;
    bool active = false;   // thick bar, full-size handle (never without a duration)
    bool handle = false;   // only with a known duration
    bool bubble = false;   // only with a hover point and a known duration
    double bubbleX = 0;    // bubble's left edge, kept inside the bar
    qint64 bubbleMs = 0;   // the time under the pointer
    bool seekable = false; // hand cursor; clicks and drags seek
};

// Seconds as the engine reports them to whole milliseconds, rounded down.
KAVRO_APP_EXPORT qint64 wholeMs(double seconds);

KAVRO_APP_EXPORT Layout layout(const Input &in);

// A pointer's distance from the left edge as a fraction of the width, limited to 0..1 (0 for a bar
// with no width yet).
KAVRO_APP_EXPORT double fractionAt(double x, double width);

// Where a seek to fraction f goes, in milliseconds: nowhere without a duration.
KAVRO_APP_EXPORT std::optional<qint64> seekTarget(qint64 durationMs, double fraction);

} // namespace seekbar
