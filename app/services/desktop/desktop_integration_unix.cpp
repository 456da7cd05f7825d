/*
 * Hands the freedesktop work to the desktop worker; removal runs directly on the calling thread,
 * which therefore waits for it.
 */
#include "desktop_integration.h"

#include "desktop_worker.h"
#include "freedesktop_integration.h"
#include "settings.h"

namespace desktop {

QFuture<void> registerFileAssociations()
{
    const QString lang = Settings::instance()->lang();
    // The place is found on the calling thread, when the closure is built.
    return runInBackground(
        [place = freedesktop::currentPlace(), lang] { freedesktop::refreshDesktopEntry(place, lang); });
}

QFuture<void> registerThumbnails()
{
    return runInBackground(
        [place = freedesktop::currentPlace()] { freedesktop::registerThumbnailer(place); });
}

void unregisterFileAssociations()
{
    freedesktop::removeDesktopEntry(freedesktop::currentPlace());
}

} // namespace desktop
