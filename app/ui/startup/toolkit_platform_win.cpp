#include "toolkit_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace toolkitplatform {

// The scene graph draws on the GUI thread. With the threaded render loop, the render thread's end
// (when the window closes) destroys Qt's thread_local animation timers through mingw-w64's runtime,
// which frees the emulated-TLS storage those objects live in before their destructors have all
// run: the thread jumps into freed memory inside its detach callbacks, under the loader lock, and
// the process never ends. The same runtime code runs on Windows as under Wine, where it was seen.
// The basic loop has no render thread to end.
void prepare()
{
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
}

} // namespace toolkitplatform
