#pragma once
// Platform part of the channel client (native_unix.cpp / native_win.cpp): what the application side
// adds to the host's services on this system.

class HostServices;
class QWindow;

namespace nativeplatform {

// The application object exists: start serving what the host left to the application.
void start(HostServices *host);
// The application object is going: stop, and withdraw what was started.
void stop(HostServices *host);
// Later starts are to be refused from now on (what the host does not do itself).
void refuseHandOffs(HostServices *host);

} // namespace nativeplatform

// The application window a hand-off brings to the front; null before it is known.
QWindow *nativeHostWindow();
