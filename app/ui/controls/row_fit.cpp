/*
 * Works on one running total, which starts as the sum of the widths asked for. Whole pieces leave
 * first, then those still in the row shrink, and both passes stop once the total no longer exceeds
 * the available width.
 */
#include "row_fit.h"

#include <algorithm>
#include <numeric>

namespace rowfit {

Fit fit(double available, const std::vector<Piece> &pieces, double overflowWidth)
{
    Fit result;
    result.overflowed.assign(pieces.size(), false);
    for (const Piece &piece : pieces)
        result.widths.push_back(piece.width);
    double total = std::accumulate(result.widths.begin(), result.widths.end(), 0.0);
    if (total <= available)
        return result;

    // The least used leave first; of equal rank, the one further right.
    std::vector<size_t> leaving;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].rank > 0)
            leaving.push_back(i);
    std::stable_sort(leaving.begin(), leaving.end(), [&](size_t a, size_t b) {
        return pieces[a].rank > pieces[b].rank || (pieces[a].rank == pieces[b].rank && a > b);
    });
    result.overflow = !leaving.empty();
    // The button takes its room before any piece leaves. With 100 available, pieces of 60 and 50
    // (the second of rank 1) and a button of 20, the total goes from 110 to 130, then to 80.
    if (result.overflow)
        total += overflowWidth;
    for (size_t i : leaving) {
        if (total <= available)
            break;
        result.overflowed[i] = true;
        total -= result.widths[i];
        result.widths[i] = 0;
    }

    for (size_t i = 0; i < pieces.size() && total > available; ++i) {
        if (result.overflowed[i] || pieces[i].minWidth < 0 || pieces[i].minWidth >= result.widths[i])
            continue;
        // Takes only the excess: at 10 too wide, a piece of 80 with minimum 50 becomes 70.
        const double give = std::min(result.widths[i] - pieces[i].minWidth, total - available);
        result.widths[i] -= give;
        total -= give;
    }
    return result;
}

} // namespace rowfit
