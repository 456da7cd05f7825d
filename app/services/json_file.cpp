#include "json_file.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::optional<QByteArray> JsonFile::read(const QString &path)
{
    return wholefile::readRegularFile(path, maxBytes);
}

namespace {

std::optional<nlohmann::ordered_json> parseStrict(QByteArrayView bytes)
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

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the string token that starts at `i` (its opening quote), past the closing quote; the
// text's end when it is never closed.
qsizetype stringEnd(QByteArrayView text, qsizetype i)
{
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

// The end of the number token that starts at `i`, by JSON's grammar (a sign, digits, a fraction, an
// exponent).
qsizetype numberEnd(QByteArrayView text, qsizetype i)
{
    if (i < text.size() && text[i] == '-')
        ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i;
}

// Whether a number token's value may be beyond a double's range (about 1.8e308): its first
// significant digit stands 308 or more places above the units.
bool overflows(QByteArrayView number)
{
    qsizetype i = number.startsWith('-') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < number.size() && isDigit(number[i]))
        ++i;
    const QByteArrayView whole = number.sliced(intStart, i - intStart);
    QByteArrayView fraction;
    if (i < number.size() && number[i] == '.') {
        const qsizetype fracStart = ++i;
        while (i < number.size() && isDigit(number[i]))
            ++i;
        fraction = number.sliced(fracStart, i - fracStart);
    }
    long long place = 0; // of the first significant digit; 0 for the units
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == '0')
        ++lead;
    if (lead < whole.size()) {
        place = whole.size() - lead - 1;
    } else {
        qsizetype k = 0;
        while (k < fraction.size() && fraction[k] == '0')
            ++k;
        if (k == fraction.size())
            return false; // zero
        place = -(k + 1);
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        for (; i < number.size() && exponent < 1'000'000; ++i)
            exponent = exponent * 10 + (number[i] - '0'); // far beyond any double either way
        if (negative)
            exponent = -exponent;
    }
    return place + exponent >= 308;
}

// The text with every number token beyond a double's range replaced by the largest double of its
// sign; the same text when there is none.
QByteArray clampHugeNumbers(QByteArrayView text, bool &changed)
{
    QByteArray out;
    changed = false;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            i = stringEnd(text, i);
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            ++i;
            continue;
        }
        const qsizetype end = std::max(numberEnd(text, i), i + 1);
        if (overflows(text.sliced(i, end - i))) {
            out += text.sliced(copied, i - copied);
            out += c == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308";
            copied = end;
            changed = true;
        }
        i = end;
    }
    if (!changed)
        return {};
    out += text.sliced(copied);
    return out;
}

// The end of the JSON value that starts at `i`: a string, an object or array (nested ones and the
// strings inside them skipped whole), or a bare word or number up to the next separator.
qsizetype valueEnd(QByteArrayView text, qsizetype i)
{
    if (i >= text.size())
        return i;
    if (text[i] == '"')
        return stringEnd(text, i);
    if (text[i] == '{' || text[i] == '[') {
        int depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                i = stringEnd(text, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return i;
    }
    while (i < text.size() && text[i] != ',' && text[i] != '}' && !isJsonSpace(text[i]))
        ++i;
    return i;
}

qsizetype skipSpace(QByteArrayView text, qsizetype i)
{
    while (i < text.size() && isJsonSpace(text[i]))
        ++i;
    return i;
}

} // namespace

std::optional<nlohmann::ordered_json> JsonFile::parse(const QByteArray &bytes)
{
    if (auto doc = parseStrict(bytes))
        return doc;
    bool changed = false;
    const QByteArray clamped = clampHugeNumbers(bytes, changed);
    if (!changed)
        return std::nullopt;
    return parseStrict(clamped);
}

std::optional<nlohmann::ordered_json> JsonFile::parseMembers(const QByteArray &bytes)
{
    if (auto doc = parse(bytes); doc && doc->is_object())
        return doc;
    const QByteArrayView text(bytes);
    qsizetype i = skipSpace(text, 0);
    if (i >= text.size() || text[i] != '{')
        return std::nullopt;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    i = skipSpace(text, i + 1);
    while (i < text.size() && text[i] == '"') {
        const qsizetype keyEnd = stringEnd(text, i);
        const auto key = parseStrict(text.sliced(i, keyEnd - i));
        i = skipSpace(text, keyEnd);
        if (i >= text.size() || text[i] != ':')
            break; // no structure left to follow
        const qsizetype start = skipSpace(text, i + 1);
        const qsizetype end = valueEnd(text, start);
        const QByteArray valueText = text.sliced(start, end - start).toByteArray();
        if (auto value = parse(valueText); value && key && key->is_string())
            out[key->get<std::string>()] = std::move(*value);
        i = skipSpace(text, end);
        if (i >= text.size() || text[i] != ',')
            break;
        i = skipSpace(text, i + 1);
    }
    return out;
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
    // The folder must exist before the temporary file can be created in it; mkpath also succeeds
    // when it is already there.
    return QDir().mkpath(QFileInfo(path).absolutePath()) &&
           wholefile::replace(path, bytes, wholefile::InPlace::Never);
}
