#include "json_file.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> JsonFile::read(const QString &path)
{
    return wholefile::readRegularFile(path, maxBytes);
}

std::optional<nlohmann::ordered_json> JsonFile::parse(const QByteArray &bytes)
{
    try {
        auto doc =
            nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded())
            return std::nullopt;
        return doc;
    } catch (const std::exception &) {
        return std::nullopt; // out of memory on a pathological file, say
    }
}

std::optional<nlohmann::ordered_json> JsonFile::load(const QString &path)
{
    const auto bytes = read(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

QByteArray JsonFile::dump(const nlohmann::ordered_json &json)
{
    // Our strings come from QString and are valid UTF-8; replace keeps dump() from ever throwing.
    const std::string text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

bool JsonFile::writeAtomically(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) &&
           wholefile::replace(path, bytes, wholefile::InPlace::Never);
}
