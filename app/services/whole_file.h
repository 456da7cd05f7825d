#pragma once

// Replacing a file's whole contents without ever leaving a half-written file behind.

#include <QByteArray>
#include <QString>

namespace wholefile {

enum class InPlace {
    Never,          // no temporary file possible: fail, the old file stays (our data files)
    WhenNoTempFile, // a folder that takes no temporary file still gets a direct write (exports)
};

// Writes the bytes to a temporary file next to the target, flushes it to the disk and renames it
// over the target. False on any failure, in which case the previous file is untouched (except a
// direct write allowed by `inPlace`).
[[nodiscard]] bool replace(const QString &path, const QByteArray &bytes, InPlace inPlace);

} // namespace wholefile
