// Windows ends a user's session with WM_QUERYENDSESSION and WM_ENDSESSION, sent to the top-level
// window. The host watches that window and reports the end through the instance channel
// (onSessionEnd in session_end.cpp), and Qt ends its loop with aboutToQuit; there is no signal to
// catch here.
#include "session_end.h"

namespace sessionend {

void watchPlatform() {}

} // namespace sessionend
