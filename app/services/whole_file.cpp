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
