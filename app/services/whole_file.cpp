#include "whole_file.h"

#include <QSaveFile>

namespace wholefile {

bool replace(const QString &path, const QByteArray &bytes, InPlace inPlace)
{
    // Unbuffered, so a short write (disk full, size limit) shows here: a buffered write loses that
    // error and commit() would put the truncated file in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(inPlace == InPlace::WhenNoTempFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting(); // the previous file stays
        return false;
    }
    return file.commit();
}

} // namespace wholefile
