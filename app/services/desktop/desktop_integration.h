#pragma once

// The desktop integration as start-up sees it: the file associations (Explorer's open-with entries
// and verbs on Windows, a desktop entry on Linux) and the thumbnail provider's registration (the
// Explorer provider on Windows, the thumbnailer entry on Linux). Each runs in the background on a
// worker of its own and reports nothing: the window never waits for it, and a failure only means
// the next start tries again.

#include <QFuture>

namespace desktop {

// Refreshes the associations in the current interface language (read now, on the calling
// thread); nothing changes while the stamp is the same.
QFuture<void> registerFileAssociations();

// Registers the thumbnail provider when the registration does not name this installation's.
QFuture<void> registerThumbnails();

// Removes the associations (the thumbnail provider stays). Blocks until done: the "--unregister"
// start ends right after.
void unregisterFileAssociations();

} // namespace desktop
