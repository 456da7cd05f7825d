/*
 * Passes each call straight to homerules and keeps no state. cellWidth and gridHeight name no gap,
 * so they use the default, which is what gap() reports.
 */
#include "home_grid.h"

#include "home_rules.h"

qreal HomeGrid::gap()
{
    return homerules::gridGap();
}

int HomeGrid::cardColumns(qreal width) const
{
    return homerules::cardColumns(width);
}

int HomeGrid::tileColumns(qreal width) const
{
    return homerules::tileColumns(width);
}

qreal HomeGrid::cellWidth(qreal width, int columns) const
{
    return homerules::cellWidth(width, columns);
}

qreal HomeGrid::gridHeight(int count, int columns, qreal rowHeight) const
{
    return homerules::gridHeight(count, columns, rowHeight);
}
