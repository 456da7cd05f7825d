/*
 * Pure functions that turn times and pointer positions into bar fractions and back into seek
 * times. layout() gathers the whole drawing state from one Input, using fractionAt for the pointer
 * and tickFractions for the chapters. Unknown durations, missing widths and non-finite numbers
 * yield zero or nothing, so no division meets a zero divisor.
 */
#include "seek_bar_rules.h"

#include "library.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace seekbar {

qint64 wholeMs(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return qint64(std::floor(seconds * 1000.0));
}

double fractionAt(double x, double width)
{
    // The negated test also refuses a NaN width, which width <= 0 would let through.
    if (!(width > 0) || !std::isfinite(x))
        return 0;
    return std::clamp(x / width, 0.0, 1.0);
}

std::optional<qint64> seekTarget(qint64 durationMs, double fraction)
{
    if (durationMs <= 0)
        return std::nullopt;
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return qint64(std::llround(double(durationMs) * f));
}

QList<double> tickFractions(const QList<qint64> &chapterMs, qint64 durationMs, double width)
{
    QList<double> out;
    if (durationMs <= 0 || !(width > 0))
        return out;
    // Gaps are measured from the last tick kept, not the last chapter: with ticks at 10, 14 and 17
    // px, 14 is dropped and 17 stays, being 7 px from 10.
    std::optional<double> lastX;
    for (const qint64 t : chapterMs) {
        if (t <= 0 || t >= durationMs)
            continue;
        const double f = double(t) / double(durationMs);
        const double x = f * width;
        if (lastX && x - *lastX < minTickGap)
            continue;
        lastX = x;
        out.append(f);
    }
    return out;
}

std::optional<qint64> tenthTarget(qint64 durationMs, int tenth)
{
    if (durationMs <= 0 || tenth < 0 || tenth > 9)
        return std::nullopt;
    // Multiplying first keeps the precision: tenth 3 of 15 ms gives 4, where dividing first would
    // give 3.
    return durationMs * tenth / 10;
}

Layout layout(const Input &in)
{
    Layout out;
    const qint64 d = in.durationMs;
    if (in.dragFraction && d > 0)
        out.played = std::clamp(*in.dragFraction, 0.0, 1.0);
    else if (d > 0)
        out.played = std::clamp(double(in.positionMs) / double(d), 0.0, 1.0);
    if (d > 0)
        out.loaded = std::clamp(double(in.bufferedMs) / double(d), 0.0, 1.0);
    if (in.hoverX)
        out.hoverFraction = fractionAt(*in.hoverX, in.width);
    // Without a duration the bar offers nothing: it stays thin under the pointer.
    out.active = (in.hovered || in.dragFraction.has_value()) && d > 0;
    out.handle = d > 0;
    out.seekable = d >= 1;
    if (out.hoverFraction && d > 0) {
        out.bubble = true;
        out.bubbleMs = qint64(std::floor(double(d) * *out.hoverFraction));
        // Centred on the pointer, never outside the bar (at its left edge when the bar is narrower
        // than the bubble).
        const double centred = *out.hoverFraction * in.width - in.bubbleWidth / 2;
        // The outer max must come last: a 40 px bar with a 60 px bubble gives at most -20, which
        // becomes 0.
        out.bubbleX = std::max(0.0, std::min(centred, in.width - in.bubbleWidth));
        // The last chapter that has started wins, which relies on the list being in time order.
        for (int i = 0; i < in.chapterMs.size(); ++i) {
            if (in.chapterMs[i] <= out.bubbleMs)
                out.bubbleChapter = i;
        }
    }
    out.ticks = tickFractions(in.chapterMs, d, in.width);
    if (d > 0) {
        const auto fraction = [d](qint64 ms) { return std::clamp(double(ms) / double(d), 0.0, 1.0); };
        if (in.loopAMs)
            out.loopA = fraction(*in.loopAMs);
        // An end without a start gets no marker.
        if (in.loopAMs && in.loopBMs)
            out.loopB = fraction(*in.loopBMs);
    }
    return out;
}

QString previewFile(const QString &media)
{
    if (media.isEmpty())
        return {};
    if (!library::isUrl(media))
        return media;
    const QUrl url(media);
    // A file link naming a host is on another machine, so it counts as no local file.
    return url.isLocalFile() && url.host().isEmpty() ? url.toLocalFile() : QString();
}

} // namespace seekbar
