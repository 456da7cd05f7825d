#pragma once
// The seek bar's arithmetic: what is played, loaded and hovered as fractions of the bar, where the
// time bubble goes, and where a click or a finished drag sends playback. Times are whole
// milliseconds; the bar's geometry is in pixels.

#include "kavro_export.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace seekbar {

inline constexpr double bubbleWidth = 60;
// Chapter ticks closer than this to the last one drawn are left out.
inline constexpr double minTickGap = 6;
// With a picture: the preview, previewWidth pixels wide, with 4 px around it.
inline constexpr int previewWidth = 160;
inline constexpr double previewBubbleWidth = previewWidth + 8;
// How long the pointer rests before the key frame shown gives way to the exact frame.
inline constexpr int refineDelayMs = 150;

struct Input
{
    qint64 positionMs = 0;
    qint64 durationMs = 0; // 0: unknown or a live stream
    qint64 bufferedMs = 0;
    double width = 0;
    std::optional<double> hoverX = {};       // pointer over the bar, pixels from its left edge
    std::optional<double> dragFraction = {}; // set only while dragging
    bool hovered = false;
    QList<qint64> chapterMs = {};     // chapter starts, in time order
    std::optional<qint64> loopAMs = {}; // the A-B loop's ends
    std::optional<qint64> loopBMs = {};
    double bubbleWidth = seekbar::bubbleWidth; // wider when it holds a chapter's title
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
    QList<double> ticks;   // chapter starts drawn on the bar, as fractions
    int bubbleChapter = -1; // the chapter under the pointer, -1 before the first or without any
    std::optional<double> loopA; // markers, as fractions (only with a known duration)
    std::optional<double> loopB;
};

// Seconds as the engine reports them to whole milliseconds, rounded down.
KAVRO_APP_EXPORT qint64 wholeMs(double seconds);

KAVRO_APP_EXPORT Layout layout(const Input &in);

// A pointer's distance from the left edge as a fraction of the width, limited to 0..1 (0 for a bar
// with no width yet).
KAVRO_APP_EXPORT double fractionAt(double x, double width);

// Where a seek to fraction f goes, in milliseconds: nowhere without a duration.
KAVRO_APP_EXPORT std::optional<qint64> seekTarget(qint64 durationMs, double fraction);

// The ticks of chapters starting inside the item (not at its very start), left to right, each at
// least minTickGap pixels from the one drawn before it.
KAVRO_APP_EXPORT QList<double> tickFractions(const QList<qint64> &chapterMs, qint64 durationMs, double width);

// The digit keys: tenth 0 to 9 of the item, in milliseconds; nowhere without a duration.
KAVRO_APP_EXPORT std::optional<qint64> tenthTarget(qint64 durationMs, int tenth);

// The local file a preview may be made of: a plain path or a file:// link; empty for any other
// link (a network file shows the time alone) and for nothing.
KAVRO_APP_EXPORT QString previewFile(const QString &media);

} // namespace seekbar
