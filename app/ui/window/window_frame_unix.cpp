#include "window_service.h"

// The frameless window has no edges the window manager could grab: it draws its own zones and asks
// the window manager to resize from them.
bool WindowService::drawsResizeZones()
{
    return true;
}
