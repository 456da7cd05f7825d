#include "whole_file.h"

#include <QFile>
#include <QFileInfo>

namespace wholefile {
namespace {

// Unbuffered, so a short write (disk full, size limit) shows at once: a buffered write could lose
// that error.
bool writeAll(QFile &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError && syncToDisk(file);
}

} // namespace

std::optional<QByteArray> readAtMost(QFile &file, qint64 maxBytes)
{
    QByteArray bytes;
    // The announced size only sizes the first reservation: a file may grow, and some report 0.
    const qint64 announced = file.size();
    if (announced > maxBytes)
        return std::nullopt;
    bytes.reserve(qsizetype(announced) + 1);
    char piece[64 * 1024];
    for (;;) {
        const qint64 n = file.read(piece, qint64(sizeof piece));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (qint64(bytes.size()) + n > maxBytes)
            return std::nullopt;
        bytes.append(piece, qsizetype(n));
    }
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    auto bytes = readAtMost(file, maxBytes);
    if (!bytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool replace(const QString &path, const QByteArray &bytes, InPlace inPlace)
{
    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString temporary = target + QStringLiteral(".tmp");

    QFile file(temporary);
    const auto mode = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    // A leftover we may not write (made read-only, say) must not block every later write.
    if (!file.open(mode) && !(QFile::remove(temporary) && file.open(mode))) {
        if (inPlace != InPlace::WhenNoTempFile)
            return false;
        QFile direct(target);
        return direct.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
               writeAll(direct, bytes);
    }
    const bool written = writeAll(file, bytes);
    file.close();
    if (!written || !renameOver(temporary, target)) {
        QFile::remove(temporary); // the previous file stays
        return false;
    }
    return true;
}

} // namespace wholefile
