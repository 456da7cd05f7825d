#pragma once
// A private folder for the targets whose parser reads a file: one per process, on a memory-backed
// file system when there is one, removed at exit.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline const QString &scratchFolder()
{
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/kavro-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kavro-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Replaces `name` in the scratch folder with exactly these bytes.
inline void writeScratchFile(const QString &name, const std::uint8_t *data, std::size_t size)
{
    QFile file(scratchFolder() + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    if (file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
}

} // namespace fuzz
