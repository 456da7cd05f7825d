/*
 * Writes and reads whole files in one call, and prints Qt strings in quotes so that a failed
 * comparison shows empty texts and stray spaces.
 */
#pragma once

// Small file helpers shared by the data-layer tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>

namespace testfiles {

inline bool write(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing creates the file but not its parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// An empty file gives an empty array; nullopt means that the file could not be opened.
inline std::optional<QByteArray> read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

} // namespace testfiles

#include <ostream>

// Readable failure messages for Qt text types.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// A list of a and b prints as ["a", "b"], an empty one as [].
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << ']';
}
