#pragma once

#include "kavro_export.h"

#include <vector>

// How a row of controls fits a width: when the whole row is too wide, an overflow button appears
// and the pieces that may leave go into its menu, the least used first (the highest rank), until
// the row fits; if it still does not, the pieces that may shrink give up width, in row order, down
// to their minimum. Pieces of rank 0 always stay.
namespace rowfit {

struct Piece
{
    double width = 0;
    // 0: stays in the row; otherwise leaves for the overflow menu, higher ranks first.
    int rank = 0;
    // The narrowest it may become; below 0 it keeps its width.
    double minWidth = -1;
};

struct Fit
{
    // One flag per piece: it went into the overflow menu.
    std::vector<bool> overflowed;
    // The width each piece is given (0 for those in the menu).
    std::vector<double> widths;
    // The overflow button shows.
    bool overflow = false;
};

KAVRO_APP_EXPORT Fit fit(double available, const std::vector<Piece> &pieces, double overflowWidth);

} // namespace rowfit
