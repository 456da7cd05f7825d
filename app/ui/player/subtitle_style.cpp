/*
 * Stateless arithmetic that sizes subtitle text and lifts it above the controls.
 */
#include "subtitle_style.h"

#include <algorithm>
#include <cmath>

double SubtitleStyle::scaleFor(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return 0;
    // At 960 x 540, a quarter of the area, this gives 0.5.
    return std::min(1.0, std::sqrt(width * height / ReferenceArea));
}

double SubtitleStyle::bottomMargin(bool controlsShown, double controlsCover)
{
    if (!controlsShown || !(controlsCover > 0))
        return BottomPadding;
    return std::max(BottomPadding, controlsCover + LiftGap);
}
