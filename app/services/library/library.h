#pragma once

// Media kinds, names and discovery, and playlist files. Pure functions: the only outside inputs are
// the file system and, for sidecarSubtitle, the interface language.
//
// A media reference is plain text: a link (isUrl) or a local path. Every string function here accepts
// both "\" and "/" as separators on every platform, so Windows paths kept in the history or in saved
// playlists behave the same on Linux.

#include <QString>
#include <QStringList>

#include <optional>

namespace library {

// The extension sets: lower case, without the dot. Subtitle and playlist sets keep their order
// (the open dialogs list them that way).
const QStringList &videoExtensions(); // 93 entries
const QStringList &audioExtensions(); // 97 entries
const QStringList &
subtitleExtensions(); // srt, ass, ssa, vtt, sub, idx, sup, smi, sami, ttml, dfxp, lrc, mpl, txt
const QStringList &playlistExtensions(); // m3u, m3u8, pls, xspf, cue, asx, wpl

bool isVideoExtension(const QString &ext);
bool isAudioExtension(const QString &ext);
bool isSubtitleExtension(const QString &ext);
bool isPlaylistExtension(const QString &ext);

// True when the text starts with a scheme and "://" ("^[a-z][a-z0-9+.-]*://", any case).
bool isUrl(const QString &text);
// Lower-case extension of the last path component, without the dot; empty when there is none
// (".mkv" alone has none). Links are treated the same way, query included.
QString extOf(const QString &path);
// Not a link, and the extension is in the audio set ("mod" counts as audio here).
bool isAudioPath(const QString &path);
// The extension is in the subtitle set; links are not excluded.
bool isSubtitlePath(const QString &path);
// The name shown for a path (last component without its extension) or a link (last non-empty path
// segment, percent-decoded, extension kept; the host when the path is empty; the text itself when
// the link does not parse). Bounded for the screens as showntext::cut does it.
QString titleOf(const QString &ref);

// The longest link taken: far beyond any real address, far short of what would flood the memory
// and the screens.
inline constexpr qsizetype kMaxLinkLength = 64 * 1024;
// Whether a reference can name anything: a link of at most kMaxLinkLength characters, or a path
// within the platform's limits (a longer one names no file). A NUL names nothing either.
bool fitsLimits(const QString &ref);

// Sorts in place in natural order of the file names (numbers compare by value), the whole texts
// lower-cased breaking ties. Folders are ignored first, so files of different folders interleave.
void sortByName(QStringList &list);

// Every video and audio file under the folder, recursively, depth-first in listing order, links not
// followed, sorted once with sortByName. Folders that cannot be listed contribute nothing. Blocking:
// run it on a worker.
QStringList mediaInFolder(const QString &folder);

// The subtitle file to load with a local media file: a sibling whose name starts with the media's
// stem and a dot (".txt" excluded), preferring one tagged with the language (".fr." / ".en.").
// None for links, when nothing matches, or when the folder cannot be listed.
std::optional<QString> sidecarSubtitle(const QString &media, const QString &lang);
// Same, with the current interface language.
std::optional<QString> sidecarSubtitle(const QString &media);

// Entries of a local M3U, M3U8 or PLS file in file order, relative entries joined to the playlist's
// folder; none when the reference is a link, another kind, unreadable, an HLS playlist ("#EXT-X-")
// or without entries.
std::optional<QStringList> readPlaylist(const QString &ref);
// The entries of a playlist file's bytes, read as readPlaylist reads the file at `ref` (its
// extension chooses M3U or PLS, its folder anchors relative entries).
std::optional<QStringList> parsePlaylist(QByteArray bytes, const QString &ref);
// Writes "#EXTM3U" and the references, CR LF after each line, UTF-8 without BOM, replacing the file
// whole and flushed to the disk. False when the file cannot be written.
[[nodiscard]] bool exportM3u(const QString &path, const QStringList &refs);

namespace detail {
// Natural-order comparison of two file names: lower-cased, cut into runs of ASCII digits and of
// other characters; digit runs that fit a signed 64-bit integer on both sides compare by value,
// anything else by UTF-16 code units; the name with fewer runs first. Negative, zero or positive.
int natural(const QString &a, const QString &b);
} // namespace detail

} // namespace library
