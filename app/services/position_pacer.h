#pragma once


#include <QtGlobal>

#include <optional>

// Position reports paced to the pictures a video surface draws. The controls that follow the position
// (the seek bar, the clock) redraw the window whenever it changes; with sound the engine reports it
// from the audio clock, out of step with the pictures, so each report drew a window frame of its own
// between two pictures. While pictures come, a report waits for the next picture (at most kHoldMs)
// and goes out with it: one window frame for both. Without pictures (paused, a sound file, the
// picture stopped) reports go out at once.
class PositionPacer
{
public:
    // A picture announced this recently means more are on their way.
    static constexpr qint64 kPicturesFlowingMs = 150;
    // The longest a report waits for a picture.
    static constexpr qint64 kHoldMs = 100;

    // A new position at `nowMs` (any steady clock): true when it is to be reported at once; else it
    // is held (replacing one held before) until pictureDue() or release().
    bool offer(double position, qint64 nowMs);
    // A picture is about to be drawn at `nowMs`: the held position to report with it, if any.
    std::optional<double> pictureDue(qint64 nowMs);
    // The held position, if any, given up now (the hold ran out, a seek landed, the item changed).
    std::optional<double> release();
    bool holding() const { return m_held.has_value(); }

private:
    std::optional<qint64> m_lastPictureMs;
    std::optional<double> m_held;
};
