// On Windows the host serves everything itself: the receiver window runs on this thread and is
// pumped by the application's event loop; keep-awake and raising the window are Win32 calls.
#include "native_platform.h"

namespace nativeplatform {

void start(HostServices *) {}
void stop(HostServices *) {}
// The receiver refuses by itself once the channel says so.
void refuseHandOffs(HostServices *) {}

} // namespace nativeplatform
