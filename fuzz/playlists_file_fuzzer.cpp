// playlists.json as the saved-playlists store loads it: every list it keeps has a name, and one
// whose name has no outer spaces (as the store writes them) can be found by it.

#include "fuzz_scratch.h"
#include "playlists.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::writeScratchFile(QStringLiteral("playlists.json"), data, size);
    Playlists playlists(fuzz::scratchFolder());
    playlists.load();
    for (const SavedPlaylistPtr &list : playlists.lists()) {
        if (!list || list->name.isEmpty())
            abort();
        if (list->name == list->name.trimmed() && !playlists.find(list->name))
            abort();
    }
    return 0;
}
