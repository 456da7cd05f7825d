/*
 * Computes scroll targets and drag positions from row numbers and the fixed row height, keeping no
 * state between calls.
 */
#include "queue_rules.h"

#include <algorithm>
#include <cmath>

namespace queuerules {

FollowStep follow(const FollowContext &c)
{
    FollowStep step;
    if (!c.shown || c.index == c.lastFollowed || !c.laidOut)
        return step;
    // Recorded even when no scroll follows, so a visible row is not chased after the user scrolls
    // away.
    step.record = true;
    const double top = c.index * rowHeight;
    if (!c.jump && top >= c.offset && top + rowHeight <= c.offset + c.viewport)
        return step;
    // Row 10 in a viewport of 400 has top 480 and target 304. The inner max keeps the clamp bounds
    // in order.
    step.target = std::clamp(top - c.viewport / 2 + rowHeight / 2, 0.0, std::max(0.0, c.maxOffset));
    step.scroll = c.jump ? Scroll::Jump : Scroll::Animate;
    return step;
}

int gapAt(double top, int from, int count)
{
    if (count <= 0)
        return 0;
    const int place = std::clamp(int(std::lround(top / rowHeight)), 0, count - 1);
    return place <= from ? place : place + 1;
}

std::optional<std::pair<int, int>> dropMove(int from, int gap, int count)
{
    if (from < 0 || from >= count)
        return std::nullopt;
    gap = std::clamp(gap, 0, count);
    // The gaps just above and just below the row are its own place.
    if (gap == from || gap == from + 1)
        return std::nullopt;
    return std::pair{from, gap};
}

int dragShift(int row, int from, int gap)
{
    if (from < 0 || row == from)
        return 0;
    // Dragging row 1 to gap 4 shifts rows 2 and 3 by -1 and leaves row 4.
    const int without = row < from ? row : row - 1;
    const int gapWithout = gap > from ? gap - 1 : gap;
    const int slot = without < gapWithout ? without : without + 1;
    return slot - row;
}

} // namespace queuerules
