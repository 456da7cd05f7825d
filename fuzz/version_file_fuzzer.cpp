// The update check's decoding of what the download server sends (the version file) and of an
// executable's version resource, and the version comparison on what they yield.

#include "update_check.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString own = QStringLiteral("1.0.6.6");
    if (const auto remote = UpdateCheck::remoteVersion(body, QStringLiteral("player"))) {
        // A version is never newer than itself, and of two versions at most one is newer.
        if (UpdateCheck::isNewer(*remote, *remote))
            abort();
        if (UpdateCheck::isNewer(*remote, own) && UpdateCheck::isNewer(own, *remote))
            abort();
    }
    if (const auto version = UpdateCheck::versionFromExecutable(QByteArrayView(body))) {
        if (version->contains(u'+') || *version != version->trimmed())
            abort();
    }
    // Two version texts side by side: the input's halves around its first line feed.
    const qsizetype cut = body.indexOf('\n');
    if (cut >= 0) {
        const QString a = QString::fromUtf8(body.first(cut));
        const QString b = QString::fromUtf8(body.sliced(cut + 1));
        if (UpdateCheck::isNewer(a, b) && UpdateCheck::isNewer(b, a))
            abort();
    }
    return 0;
}
