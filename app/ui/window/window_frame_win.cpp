#include "window_service.h"

// The host answers WM_NCHITTEST with the edges of the frameless window, so Windows resizes it as any
// other window (its cursors, snapping), and the window draws no zones of its own.
bool WindowService::drawsResizeZones()
{
    return false;
}
