#pragma once
// The A-B loop as a small state machine: the first press marks A at the position, the second marks
// B and the span between them repeats, the third clears it. Times are seconds of the current item.

#include <optional>

namespace abloop {

// A span shorter than this is no loop: a second press at the first one's spot clears instead.
inline constexpr double shortestSpan = 0.1;
// Positions the engine reports at the span's ends may stray this far outside it while it repeats.
inline constexpr double tolerance = 0.25;

struct Loop
{
    std::optional<double> a;
    std::optional<double> b; // only with a; then a < b
    bool operator==(const Loop &) const = default;

    bool isOff() const { return !a; }
    // Both ends set: the engine repeats the span.
    bool isActive() const { return a && b; }
};

// The key pressed at position. A B before A makes the span from B to A.
Loop press(const Loop &loop, double position);

// Whether the loop survives the position (a seek, or playback): a position outside the span, or
// before A while B is not set yet, clears it.
bool holdsAt(const Loop &loop, double position);

} // namespace abloop
