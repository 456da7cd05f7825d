#pragma once

// Replacing a file's whole contents without ever leaving a half-written file behind.

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace wholefile {

enum class InPlace {
    Never,          // no temporary file possible: fail, the old file stays (our data files)
    WhenNoTempFile, // a folder that takes no temporary file still gets a direct write (exports)
};

// Writes the bytes to "<path>.tmp" next to the target, flushes it to the disk and renames it over
// the target. False on any failure, in which case the previous file is untouched (except a direct
// write allowed by `inPlace`) and the temporary file is removed. The temporary name is always the
// same: a write cut short by a crash or a kill leaves at most that one file, which the next write
// starts over, so nothing piles up and nothing blocks the next write.
[[nodiscard]] bool replace(const QString &path, const QByteArray &bytes, InPlace inPlace);

// The rest of an open file, read in pieces: none when it holds more than maxBytes or a read fails.
// Memory grows with what the file holds, never to maxBytes up front (QIODevice::read(maxBytes)
// reserves the whole maximum before it reads a byte).
std::optional<QByteArray> readAtMost(QFile &file, qint64 maxBytes);

// The whole of a regular file (links followed): none when the path names anything else, when it
// holds more than maxBytes or when a read fails. A FIFO, a device or a socket is never read: reading
// one can wait for ever (a FIFO without a writer) or never end (/dev/zero).
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// Platform part (whole_file_unix.cpp / whole_file_win.cpp).
// Opens the file for reading only when it is a regular file, checked on the opened file itself
// (no window for a swap between a check and the open), and without waiting on a FIFO.
bool openRegularFile(QFile &file, const QString &path);
// Flushes an open file's data to the disk.
bool syncToDisk(QFile &file);
// Renames `from` over `to` in one step, replacing `to`, and makes the rename itself durable.
bool renameOver(const QString &from, const QString &to);

} // namespace wholefile
