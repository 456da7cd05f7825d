// settings.json as the settings store loads it: whatever the file holds, the loaded preferences
// are ones the program can show.

#include "fuzz_scratch.h"
#include "settings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::writeScratchFile(QStringLiteral("settings.json"), data, size);
    Settings settings(fuzz::scratchFolder(), QStringLiteral("en_GB"));
    settings.load();
    if (settings.lang() != u"fr" && settings.lang() != u"en")
        abort();
    const auto &palette = Settings::palette();
    if (std::none_of(palette.begin(), palette.end(),
                     [&](const AccentColor &c) { return c.key == settings.accent(); }))
        abort();
    if (!std::isfinite(settings.volume()) || settings.volume() < 0 || settings.volume() > 100)
        abort();
    return 0;
}
