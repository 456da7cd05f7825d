/*
 * Forwards QML's grid questions to homerules; cellWidth() leaves out the gap argument and so uses
 * the default, gridGap().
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
