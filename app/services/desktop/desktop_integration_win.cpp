/*
 * Hands the registry work to the desktop worker; removal runs directly on the calling thread,
 * which therefore waits for it.
 */
#include "desktop_integration.h"

#include "desktop_worker.h"
#include "registry_integration.h"
#include "settings.h"

namespace desktop {

QFuture<void> registerFileAssociations()
{
    const std::wstring lang = Settings::instance()->lang().toStdWString();
    // currentSystem() is called on the worker; only the language is read beforehand.
    return runInBackground([lang] { registry::registerFileAssociations(registry::currentSystem(), lang); });
}

QFuture<void> registerThumbnails()
{
    return runInBackground([] { registry::registerThumbnails(registry::currentSystem()); });
}

void unregisterFileAssociations()
{
    registry::unregisterFileAssociations(registry::currentSystem());
}

} // namespace desktop
