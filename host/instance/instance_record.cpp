/*
 * Turns lists of command-line items into hand-off payloads and back into UTF-8 text. UTF-16 items
 * pass through joinItems() and payloadBytes(), and decodeItems() reverses that with
 * textOfPayload(), splitItems() and toUtf8(). Byte items pass through joinByteItems() behind a
 * socketHeader(), and decodeSocketItems() reverses that with splitByteItems() and argumentText().
 * The functions share no state.
 */
#include "instance_record.h"

namespace instance {

bool passesUnchanged(std::u16string_view arg)
{
    return (arg.size() >= 2 && arg.starts_with(u"--")) || (arg.size() >= 3 && arg.find(u"://") != arg.npos);
}

std::u16string joinItems(const std::vector<std::u16string> &items)
{
    std::u16string text;
    for (const auto &item : items) {
        if (item.empty())
            continue;
        text += item;
        text += u'\n';
    }
    return text;
}

std::vector<std::u16string> splitItems(std::u16string_view text)
{
    std::vector<std::u16string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == text.npos)
            end = text.size();
        if (end > start)
            items.emplace_back(text.substr(start, end - start));
        // Stepping past the separator also ends the loop: for "a\n\nb" (size 4) start runs 0, 2,
        // 3, 5, and the empty piece at 2 is skipped.
        start = end + 1;
    }
    return items;
}

std::optional<std::string> toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            // Each half of the pair carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600. The extra ++i then skips the low half, which would otherwise be
            // rejected as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // The lead byte takes the bits above the lowest six: U+00E9 becomes C3 (0xC0 | 3) and
            // A9 (0x80 | 0x29).
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::u16string> toUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t c = 0;
        std::size_t len = 0;
        if (b0 < 0x80) {
            c = b0;
            len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            // With a lead of at least 0xC2 the value is at least 0x80, so the overlong check below
            // need not cover two-byte forms.
            c = b0 & 0x1F;
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            c = b0 & 0x0F;
            len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            c = b0 & 0x07;
            len = 4;
        } else {
            // Continuation bytes (0x80 to 0xBF) cannot start a character, 0xC0 and 0xC1 start only
            // overlong forms, and 0xF5 upwards lies past U+10FFFF.
            return std::nullopt;
        }
        // Keeps text[i + k] in the loop below within the text when a sequence is cut off at the
        // end.
        if (i + len > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        if (c >= 0x10000) {
            // The reverse of the pairing in toUtf8(): U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and whose lower ten, 0x200, give DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += len;
    }
    return out;
}

std::string payloadBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t u : text) {
        // Split by arithmetic, so the low byte comes first whatever the machine's own byte order.
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

std::u16string textOfPayload(const unsigned char *data, std::size_t size)
{
    std::u16string text;
    if (!data || size < 2)
        return text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += char16_t(data[i] | (data[i + 1] << 8));
    return text;
}

std::vector<std::string> decodeItems(const unsigned char *data, std::size_t size)
{
    std::vector<std::string> items;
    for (const auto &piece : splitItems(textOfPayload(data, size))) {
        // No file name holds a NUL, and every layer after this one would cut the name there.
        if (piece.find(u'\0') != piece.npos)
            continue;
        // A piece with a lone surrogate is dropped by itself; the items after it are still read.
        if (auto utf8 = toUtf8(piece); utf8 && !utf8->empty())
            items.push_back(std::move(*utf8));
    }
    return items;
}

std::string joinByteItems(const std::vector<std::string> &items)
{
    std::string bytes;
    for (const auto &item : items) {
        if (item.empty())
            continue;
        bytes += item;
        bytes += '\0';
    }
    return bytes;
}

std::vector<std::string> splitByteItems(const unsigned char *data, std::size_t size)
{
    std::vector<std::string> items;
    if (!data)
        return items;
    // The size is given explicitly, since a view made from the pointer alone would end at the
    // first NUL.
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == bytes.npos)
            end = bytes.size();
        if (end > start)
            items.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool isUtf8(std::string_view text)
{
    return toUtf16(text).has_value();
}

std::optional<std::string> argumentText(std::string_view arg, std::string_view cwd)
{
    if (isUtf8(arg))
        return std::string(arg);
    std::string path;
    if (!arg.starts_with('/')) {
        if (cwd.empty())
            return std::nullopt;
        // The separator is added only when missing, so a cwd of "/" does not produce a double
        // slash.
        path = cwd;
        if (!path.ends_with('/'))
            path += '/';
    }
    path += arg;
    // Unreserved characters and the separators stay; every other byte is escaped.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : path) {
        // Unsigned, because a negative char would give a negative index into hex.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~' || b == '/') {
            url += ch;
        } else {
            // Byte 0xE9 becomes "%E9". A '%' in the name is escaped too, as "%25", so it cannot be
            // mistaken for the start of an escape.
            url += '%';
            url += hex[b >> 4];
            url += hex[b & 0xF];
        }
    }
    return url;
}

std::vector<std::string> decodeSocketItems(const unsigned char *data, std::size_t size)
{
    std::vector<std::string> items;
    for (const auto &piece : splitByteItems(data, size)) {
        // With no working folder, a relative name that is not UTF-8 is dropped.
        // NormaliseArguments() on the sending side makes such names absolute when it knows its
        // folder.
        if (auto text = argumentText(piece, {}))
            items.push_back(std::move(*text));
    }
    return items;
}

std::string socketHeader(std::uint64_t tag, std::uint32_t size)
{
    std::string header(kSocketHeaderSize, '\0');
    for (int i = 0; i < 8; ++i)
        header[i] = char((tag >> (8 * i)) & 0xFF);
    // The count follows the eight tag bytes, lowest byte first: 300 (0x12C) is written as 2C 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        header[8 + i] = char((size >> (8 * i)) & 0xFF);
    return header;
}

// The caller must supply kSocketHeaderSize readable bytes; neither the length nor the values are
// checked here.
void parseSocketHeader(const unsigned char *header, std::uint64_t &tag, std::uint32_t &size)
{
    tag = 0;
    size = 0;
    // Each byte is widened before the shift, since shifts of up to 56 bits do not fit an int.
    for (int i = 0; i < 8; ++i)
        tag |= std::uint64_t(header[i]) << (8 * i);
    for (int i = 0; i < 4; ++i)
        size |= std::uint32_t(header[8 + i]) << (8 * i);
}

} // namespace instance
