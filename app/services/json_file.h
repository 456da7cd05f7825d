#pragma once

// Reading and writing the data folder's JSON files. Writes never leave a half-written file behind:
// the bytes go to a temporary file in the same folder, flushed to the disk, which a rename then
// puts in place of the old file.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class JsonFile
{
public:
    // Larger files are not ours (our largest, a big playlist collection, stays far below): reading
    // and parsing one would only exhaust the memory.
    static constexpr qint64 maxBytes = qint64(128) * 1024 * 1024;

    // The whole file; none when it is missing, unreadable, not a file or larger than maxBytes.
    static std::optional<QByteArray> read(const QString &path);
    // The parsed document; none for anything that is not valid JSON in valid UTF-8. Never throws.
    // A number too large for a double (1e999) is read as the largest double of its sign instead of
    // failing the whole document: the reader of the member clamps it.
    static std::optional<nlohmann::ordered_json> parse(const QByteArray &bytes);
    // A JSON object read member by member: a member whose value does not parse (a bad byte, a stray
    // word, the file cut short) is left out and the others are kept, so one bad member cannot cost
    // the whole file. None when the text is not an object.
    static std::optional<nlohmann::ordered_json> parseMembers(const QByteArray &bytes);
    // read + parse.
    static std::optional<nlohmann::ordered_json> load(const QString &path);
    // Compact UTF-8 text (no spaces, no line breaks; 80.0 stays 80.0).
    static QByteArray dump(const nlohmann::ordered_json &json);
    // Creates the folder with its parents, then replaces the file whole through a flushed temporary
    // file in the same folder. False on any failure, in which case the previous file is untouched.
    [[nodiscard]] static bool writeAtomically(const QString &path, const QByteArray &bytes);
};

// QString <-> JSON text, UTF-8 both ways.
inline std::string toJsonText(const QString &s)
{
    return s.toStdString();
}
inline QString fromJsonText(const std::string &s)
{
    return QString::fromStdString(s);
}
