// history.json as the history store loads it, then read the way the home screen and the resume
// prompt read it.

#include "fuzz_scratch.h"
#include "history.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::writeScratchFile(QStringLiteral("history.json"), data, size);
    History history(fuzz::scratchFolder());
    history.load();
    for (const HistoryEntry &entry : history.entries()) {
        const double progress = entry.progress();
        if (!std::isfinite(progress) || progress < 0 || progress > 1)
            abort();
        (void)history.resumeAt(entry.path);
        if (!entry.opened.isValid())
            abort();
        // The subtitle delay is kept within an hour, whatever the file says.
        if (entry.subtitleDelay < -3'600'000 || entry.subtitleDelay > 3'600'000)
            abort();
    }
    return 0;
}
