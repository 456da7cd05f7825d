#pragma once
// The queue panel's arithmetic: keeping the current row in view, and turning a drop into the
// controller's reorder arguments. Pure functions, so they are tested as tables.

#include "kavro_export.h"

#include <optional>
#include <utility>

namespace queuerules {

// Every row of the list is this tall.
inline constexpr double rowHeight = 48;

struct FollowContext
{
    bool shown = false;    // the panel is still on screen
    bool laidOut = false;  // the list has a viewport to scroll
    int index = -1;        // the controller's current index
    int lastFollowed = -1; // the index the list was last scrolled for
    bool jump = false;     // the first follow after opening: centre at once
    double offset = 0;     // the list's current offset
    double viewport = 0;   // its visible height
    double maxOffset = 0;  // its largest offset
};

enum class Scroll { None, Jump, Animate };

struct FollowStep
{
    bool record = false; // remember index as the last followed one
    Scroll scroll = Scroll::None;
    double target = 0; // the offset to move to
};

// Centres the current row when it is not fully visible (always when jumping), within 0..maxOffset.
KAVRO_APP_EXPORT FollowStep follow(const FollowContext &context);

// The gap the row at from lands in when dropped with its top at y (in list coordinates): the gap
// before the row whose place it covers most, or after it when that row is below its own place.
// 0 is above the first row, count after the last.
KAVRO_APP_EXPORT int gapAt(double top, int from, int count);

// The controller's reorder arguments for the row at from dropped in gap (counted before the row is
// taken out), or none when the row would stay where it is.
KAVRO_APP_EXPORT std::optional<std::pair<int, int>> dropMove(int from, int gap, int count);

// Where row sits, in rows from its own place, while the row at from is dragged over gap: the rows
// between close up and open the gap.
KAVRO_APP_EXPORT int dragShift(int row, int from, int gap);

} // namespace queuerules
