#pragma once

// Texts that come from outside (file names, links, playlist names, metadata, a server's answer) as
// the screens show them: bounded, on one line. A text of megabytes would otherwise be laid out in
// full, and a window title of that size ends the connection to the X server.

#include <QString>

namespace showntext {

// What a title, a row or a notice shows of a name: ample for any real one.
inline constexpr qsizetype kName = 200;
// A window title: a name and the program's.
inline constexpr qsizetype kWindowTitle = 256;
// A version number as a dialog shows it.
inline constexpr qsizetype kVersion = 32;
// A language tag of a track.
inline constexpr qsizetype kTag = 16;
// Subtitle lines on screen at once.
inline constexpr qsizetype kSubtitle = 2000;

// At most maxChars characters of the text: a longer one keeps its start and its end around "…" (a
// name's end tells as much as its start), never splitting a surrogate pair. Line breaks, tabs and
// other control characters become spaces.
QString cut(const QString &text, qsizetype maxChars = kName);

// The same for a text of several lines (subtitles): line feeds are kept, the rest is as cut().
QString cutLines(const QString &text, qsizetype maxChars);

} // namespace showntext
