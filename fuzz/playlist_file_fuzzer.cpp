// The playlist reader (M3U, M3U8, PLS) on any bytes: the first byte picks the file's name, which
// chooses the format and the folder relative entries are joined to.

#include "library.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString names[] = {
        QStringLiteral("/music/list.m3u"),          QStringLiteral("/music/list.m3u8"),
        QStringLiteral("/music/list.pls"),          QStringLiteral("C:\\Music\\Live\\list.M3U"),
        QStringLiteral("\\\\server\\share\\a.pls"), QStringLiteral("list.m3u"),
    };
    if (size == 0)
        return 0;
    const QString &ref = names[data[0] % std::size(names)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto entries = library::parsePlaylist(bytes, ref);
    if (entries) {
        // A list is returned only when it holds something, and no entry is empty or holds a NUL.
        if (entries->isEmpty())
            abort();
        for (const QString &entry : *entries) {
            if (entry.isEmpty() || entry.contains(QChar(0)))
                abort();
            (void)library::titleOf(entry);
            (void)library::isUrl(entry);
        }
    }
    return 0;
}
