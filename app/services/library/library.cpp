#include "library.h"

#include "folder_listing.h"
#include "media_extensions.h"
#include "settings.h"
#include "shown_text.h"
#include "whole_file.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace library {

namespace {

QStringList toList(const auto &extensions)
{
    QStringList list;
    list.reserve(qsizetype(extensions.size()));
    for (std::string_view ext : extensions)
        list << QString::fromLatin1(ext.data(), qsizetype(ext.size()));
    return list;
}

const QStringList kVideo = toList(media::kVideoExtensions);
const QStringList kAudio = toList(media::kAudioExtensions);
const QStringList kSubtitle = toList(media::kSubtitleExtensions);
const QStringList kPlaylist = toList(media::kPlaylistExtensions);

const QSet<QString> &setOf(const QStringList &list)
{
    // One lookup set per list, built on first use (thread-safe static initialisation).
    static const QSet<QString> video(kVideo.begin(), kVideo.end());
    static const QSet<QString> audio(kAudio.begin(), kAudio.end());
    static const QSet<QString> subtitle(kSubtitle.begin(), kSubtitle.end());
    static const QSet<QString> playlist(kPlaylist.begin(), kPlaylist.end());
    if (&list == &kVideo)
        return video;
    if (&list == &kAudio)
        return audio;
    if (&list == &kSubtitle)
        return subtitle;
    return playlist;
}

inline bool isSep(QChar c)
{
    return c == u'/' || c == u'\\';
}

inline bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Last path component, trailing separators ignored.
QStringView lastComponent(QStringView path)
{
    qsizetype end = path.size();
    while (end > 0 && isSep(path[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !isSep(path[start - 1]))
        --start;
    return path.sliced(start, end - start);
}

// Index of the extension's dot in a component, or -1 (none, or a leading dot only).
qsizetype extensionDot(QStringView component)
{
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot > 0 ? dot : -1;
}

// White space as the playlist formats mean it: Unicode spaces and the byte-order mark.
inline bool isBlank(QChar c)
{
    return c.isSpace() || c.unicode() == 0xFEFF;
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

int compareUnits(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A digit run without its leading zeros when its value fits a signed 64-bit integer.
bool fitsInt64(QStringView digits, QStringView &significant)
{
    qsizetype i = 0;
    while (i < digits.size() - 1 && digits[i] == u'0')
        ++i;
    significant = digits.sliced(i);
    if (significant.size() < 19)
        return true;
    if (significant.size() > 19)
        return false;
    return compareUnits(significant, u"9223372036854775807") <= 0;
}

// Natural comparison of two names that are already lower-cased, in one pass: runs of non-digits
// are compared while they are walked, digit runs by value when both fit 64 bits.
int naturalLowered(QStringView a, QStringView b)
{
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    const qsizetype na = a.size(), nb = b.size();
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0, j = 0;
    while (i < na && j < nb) {
        const bool da = digit(pa[i]);
        const bool db = digit(pb[j]);
        if (da != db)
            return pa[i] < pb[j] ? -1 : 1; // a digit run against text: their first units differ
        if (da) {
            qsizetype ie = i + 1, je = j + 1;
            while (ie < na && digit(pa[ie]))
                ++ie;
            while (je < nb && digit(pb[je]))
                ++je;
            const QStringView ta = a.sliced(i, ie - i), tb = b.sliced(j, je - j);
            QStringView sa, sb;
            int r;
            if (fitsInt64(ta, sa) && fitsInt64(tb, sb)) {
                // Same value range, no leading zeros: longer is larger, else digit by digit.
                r = sa.size() != sb.size() ? (sa.size() < sb.size() ? -1 : 1) : compareUnits(sa, sb);
            } else {
                r = compareUnits(ta, tb);
            }
            if (r != 0)
                return r;
            i = ie;
            j = je;
            continue;
        }
        // Two runs of non-digits, compared unit by unit; a run that ends first is a prefix.
        for (;;) {
            const bool ea = i >= na || digit(pa[i]);
            const bool eb = j >= nb || digit(pb[j]);
            if (ea || eb) {
                if (ea && eb)
                    break;
                return ea ? -1 : 1;
            }
            if (pa[i] != pb[j])
                return pa[i] < pb[j] ? -1 : 1;
            ++i;
            ++j;
        }
    }
    // No difference so far: the name with runs left has more of them.
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return 0;
}

QString joinPath(const QString &folder, const QString &name, QChar sep)
{
    if (folder.isEmpty())
        return name;
    if (isSep(folder.back()))
        return folder + name;
    return folder + sep + name;
}

void scanFolder(const QString &folder, QStringList &out)
{
    QList<FolderEntry> entries;
    if (!listFolder(folder, entries))
        return;
    const QChar sep = nativeSeparator();
    const QSet<QString> &video = setOf(kVideo);
    const QSet<QString> &audio = setOf(kAudio);
    for (const FolderEntry &e : std::as_const(entries)) {
        if (e.kind == FolderEntry::Kind::Folder) {
            scanFolder(joinPath(folder, e.name, sep), out);
        } else if (e.kind == FolderEntry::Kind::File) {
            const qsizetype dot = extensionDot(e.name);
            if (dot < 0)
                continue;
            const QString ext = e.name.sliced(dot + 1).toLower();
            if (video.contains(ext) || audio.contains(ext))
                out.append(joinPath(folder, e.name, sep));
        }
    }
}

// Absolute for a playlist entry: rooted ("/x", "\x", "\\server\share") or a drive with a separator.
bool isAbsoluteEntry(QStringView s)
{
    if (s.isEmpty())
        return false;
    if (isSep(s[0]))
        return true;
    return s.size() >= 3 && isAsciiLetter(s[0]) && s[1] == u':' && isSep(s[2]);
}

// Resolves "." and ".." and rebuilds the path with the platform's separator. The root (separator,
// UNC server and share, drive) is never climbed out of.
QString normalisePath(QStringView path)
{
    const QChar sep = nativeSeparator();
    QString root;
    qsizetype pos = 0;
    qsizetype fixedSegments = 0;
    if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
        root = QString(2, sep);
        pos = 2;
        fixedSegments = 2; // server and share
    } else if (!path.isEmpty() && isSep(path[0])) {
        root = sep;
        pos = 1;
    } else if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':') {
        root = path.first(2).toString();
        pos = 2;
        if (path.size() >= 3 && isSep(path[2])) {
            root += sep;
            pos = 3;
        }
    }
    QList<QStringView> segments;
    qsizetype start = pos;
    for (qsizetype i = pos; i <= path.size(); ++i) {
        if (i < path.size() && !isSep(path[i]))
            continue;
        const QStringView seg = path.sliced(start, i - start);
        start = i + 1;
        if (seg.isEmpty() || seg == u".")
            continue;
        if (seg == u".." && segments.size() > fixedSegments && segments.back() != u"..") {
            segments.removeLast();
            continue;
        }
        if (seg == u".." && !root.isEmpty())
            continue; // already at the root
        segments.append(seg);
    }
    QString out = root;
    for (qsizetype k = 0; k < segments.size(); ++k) {
        if (k > 0)
            out += sep;
        out += segments[k];
    }
    return out.isEmpty() ? QStringLiteral(".") : out;
}

// "file:///..." to a local path; the entry as written when it does not convert.
QString fileUriToPath(const QString &entry)
{
    const QUrl url(entry, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return entry;
    QString local = url.toLocalFile();
    if (local.isEmpty())
        return entry;
    // "file:///C:/x" names a Windows drive path on every platform.
    if (local.size() >= 3 && local[0] == u'/' && isAsciiLetter(local[1]) && local[2] == u':' &&
        (local.size() == 3 || local[3] == u'/')) {
        local.remove(0, 1);
        local.replace(u'/', u'\\');
        return local;
    }
    if (nativeSeparator() != u'/')
        local.replace(u'/', nativeSeparator());
    return local;
}

// "FileN = value" of a PLS line (already trimmed); empty when the line is something else.
QStringView plsEntry(QStringView line)
{
    if (line.size() < 6 || line.first(4).compare(u"file", Qt::CaseInsensitive) != 0)
        return {};
    qsizetype i = 4;
    if (!isAsciiDigit(line[i]))
        return {};
    while (i < line.size() && isAsciiDigit(line[i]))
        ++i;
    while (i < line.size() && line[i].isSpace())
        ++i;
    if (i >= line.size() || line[i] != u'=')
        return {};
    ++i;
    return trimmed(line.sliced(i));
}

// The text of a playlist file: UTF-32 or UTF-16 when it starts with that byte-order mark (Windows
// editors' "Unicode"), else UTF-8, else ISO 8859-1 byte for byte; without the byte-order mark.
QString decodePlaylistText(QByteArray bytes)
{
    static const struct
    {
        const char *mark;
        qsizetype size;
        QStringConverter::Encoding encoding;
    } marks[] = {
        // UTF-32's marks first: UTF-16 LE's is a prefix of UTF-32 LE's.
        {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
        {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE},
        {"\xFF\xFE", 2, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, QStringConverter::Utf16BE},
    };
    for (const auto &m : marks) {
        if (bytes.startsWith(QByteArrayView(m.mark, m.size))) {
            QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
            return decoder.decode(QByteArrayView(bytes).sliced(m.size));
        }
    }
    // A UTF-8 byte-order mark is dropped before decoding, so a file with a BOM and a stray
    // legacy byte does not start with "ï»¿" as its first entry.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Playlist files larger than this are not playlists (a mislabelled video, say): reading one whole
// would only exhaust the memory.
constexpr qint64 kMaxPlaylistBytes = 64 * 1024 * 1024;

} // namespace

const QStringList &videoExtensions()
{
    return kVideo;
}
const QStringList &audioExtensions()
{
    return kAudio;
}
const QStringList &subtitleExtensions()
{
    return kSubtitle;
}
const QStringList &playlistExtensions()
{
    return kPlaylist;
}

bool isVideoExtension(const QString &ext)
{
    return setOf(kVideo).contains(ext);
}
bool isAudioExtension(const QString &ext)
{
    return setOf(kAudio).contains(ext);
}
bool isSubtitleExtension(const QString &ext)
{
    return setOf(kSubtitle).contains(ext);
}
bool isPlaylistExtension(const QString &ext)
{
    return setOf(kPlaylist).contains(ext);
}

bool isUrl(const QString &text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'.' || c == u'-')
            continue;
        return c == u':' && i + 2 < text.size() && text[i + 1] == u'/' && text[i + 2] == u'/';
    }
    return false;
}

QString extOf(const QString &path)
{
    const QStringView comp = lastComponent(path);
    const qsizetype dot = extensionDot(comp);
    if (dot < 0)
        return {};
    return comp.sliced(dot + 1).toString().toLower();
}

bool isAudioPath(const QString &path)
{
    return !isUrl(path) && isAudioExtension(extOf(path));
}

bool isSubtitlePath(const QString &path)
{
    return isSubtitleExtension(extOf(path));
}

namespace {
QString fullTitleOf(const QString &ref)
{
    if (!isUrl(ref)) {
        const QStringView comp = lastComponent(ref);
        const qsizetype dot = extensionDot(comp);
        return (dot < 0 ? comp : comp.first(dot)).toString();
    }
    const QUrl url(ref, QUrl::StrictMode);
    if (!url.isValid())
        return ref;
    const QString path = url.path(QUrl::FullyEncoded);
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return url.host();
    return QUrl::fromPercentEncoding(segments.back().toUtf8());
}
} // namespace

QString titleOf(const QString &ref)
{
    // Shown in the window title, the queue, the cards: a name of any length from a playlist or a
    // link must not be laid out whole (a window title of megabytes ends the X connection).
    return showntext::cut(fullTitleOf(ref.left(kMaxLinkLength)));
}

bool fitsLimits(const QString &ref)
{
    if (ref.contains(QChar(0)))
        return false;
    if (isUrl(ref))
        return ref.size() <= kMaxLinkLength;
    return pathFits(ref);
}

namespace detail {
int natural(const QString &a, const QString &b)
{
    return naturalLowered(a.toLower(), b.toLower());
}
} // namespace detail

void sortByName(QStringList &list)
{
    // Each key is lower-cased once instead of at every comparison, and the keys themselves are
    // sorted (not indices into them), which keeps the comparisons close in memory.
    struct Key
    {
        QString whole;
        QStringView name; // inside whole
        qsizetype index;
    };
    std::vector<Key> keys(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        Key &k = keys[size_t(i)];
        k.whole = list[i].toLower();
        k.name = lastComponent(k.whole);
        k.index = i;
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        const int r = naturalLowered(a.name, b.name);
        if (r != 0)
            return r < 0;
        return compareUnits(a.whole, b.whole) < 0;
    });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const Key &k : keys)
        sorted.append(std::move(list[k.index]));
    list = std::move(sorted);
}

QStringList mediaInFolder(const QString &folder)
{
    QStringList out;
    scanFolder(folder, out);
    sortByName(out);
    return out;
}

std::optional<QString> sidecarSubtitle(const QString &media, const QString &lang)
{
    if (isUrl(media))
        return std::nullopt;
    qsizetype cut = media.size();
    while (cut > 0 && !isSep(media[cut - 1]))
        --cut;
    // The folder as written, with its separator, so results keep the media path's style.
    const QString prefix = cut > 0 ? media.first(cut) : QString(u'.') + nativeSeparator();
    const QString folder = cut > 0 ? media.first(cut) : QStringLiteral(".");
    const QStringView name = QStringView(media).sliced(cut);
    const qsizetype dot = extensionDot(name);
    const QString stemDot = (dot < 0 ? name : name.first(dot)).toString().toLower() + u'.';

    QList<FolderEntry> entries;
    if (!listFolder(folder, entries))
        return std::nullopt;
    QStringList candidates;
    for (const FolderEntry &e : std::as_const(entries)) {
        if (e.kind != FolderEntry::Kind::File)
            continue;
        const QString ext = extOf(e.name);
        if (!isSubtitleExtension(ext) || ext == u"txt")
            continue;
        if (e.name.toLower().startsWith(stemDot))
            candidates.append(prefix + e.name);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    sortByName(candidates);
    const QString tag = u'.' + lang.toLower() + u'.';
    for (const QString &c : std::as_const(candidates)) {
        if (lastComponent(c).toString().toLower().contains(tag))
            return c;
    }
    return candidates.front();
}

std::optional<QString> sidecarSubtitle(const QString &media)
{
    return sidecarSubtitle(media, Settings::instance()->lang());
}

namespace {
// The playlist kinds this reader understands: M3U, M3U8 and PLS.
bool isPlaylistFileKind(const QString &ref)
{
    const QString ext = extOf(ref);
    return ext == u"pls" || ext == u"m3u" || ext == u"m3u8";
}
} // namespace

std::optional<QStringList> readPlaylist(const QString &ref)
{
    if (isUrl(ref))
        return std::nullopt;
    if (!isPlaylistFileKind(ref))
        return std::nullopt;
    auto bytes = wholefile::readRegularFile(ref, kMaxPlaylistBytes);
    if (!bytes)
        return std::nullopt;
    return parsePlaylist(std::move(*bytes), ref);
}

std::optional<QStringList> parsePlaylist(QByteArray bytes, const QString &ref)
{
    if (isUrl(ref) || !isPlaylistFileKind(ref) || bytes.size() > kMaxPlaylistBytes)
        return std::nullopt;
    const bool pls = extOf(ref) == u"pls";

    const QString text = decodePlaylistText(std::move(bytes));
    if (text.contains(u"#EXT-X-"))
        return std::nullopt;

    qsizetype cut = ref.size();
    while (cut > 0 && !isSep(ref[cut - 1]))
        --cut;
    const QString base = ref.first(cut);

    QStringList out;
    const QStringView all(text);
    qsizetype start = 0;
    const qsizetype n = all.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView line = trimmed(all.sliced(start, end - start));
        if (end < n && all[end] == u'\r' && end + 1 < n && all[end + 1] == u'\n')
            start = end + 2;
        else
            start = end + 1;

        if (line.isEmpty() || line[0] == u'#' || line[0] == u'[')
            continue;
        QString entry;
        if (pls) {
            const QStringView value = plsEntry(line);
            if (value.isEmpty())
                continue;
            entry = value.toString();
        } else {
            entry = line.toString();
        }
        if (entry.startsWith(u"file:///"))
            entry = fileUriToPath(entry);
        // No file name holds a NUL, and every layer below would cut the name there.
        if (entry.contains(QChar(0)))
            continue;
        if (!isUrl(entry) && !isAbsoluteEntry(entry))
            entry = normalisePath(QString(base + entry));
        out.append(entry);
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

bool exportM3u(const QString &path, const QStringList &refs)
{
    QByteArray bytes = "#EXTM3U\r\n";
    bytes += refs.join(u"\r\n").toUtf8();
    bytes += "\r\n";
    return wholefile::replace(path, bytes, wholefile::InPlace::WhenNoTempFile);
}

} // namespace library
