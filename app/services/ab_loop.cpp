/*
 * Computes each new loop from the old one and a position, keeping no state between calls.
 */
#include "ab_loop.h"

#include <algorithm>
#include <cmath>

namespace abloop {

Loop press(const Loop &loop, double position)
{
    const double at = std::isfinite(position) ? std::max(0.0, position) : 0.0;
    if (!loop.a)
        return Loop{at, std::nullopt};
    if (loop.b)
        return Loop{};
    // With A at 10, a press at 4 gives 4 to 10; one at 10.05 clears.
    const double a = std::min(*loop.a, at);
    const double b = std::max(*loop.a, at);
    if (b - a < shortestSpan)
        return Loop{};
    return Loop{a, b};
}

bool holdsAt(const Loop &loop, double position)
{
    if (!loop.a)
        return true;
    if (position < *loop.a - tolerance)
        return false;
    return !loop.b || position <= *loop.b + tolerance;
}

} // namespace abloop
