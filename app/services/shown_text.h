#pragma once

// Texts that come from outside (file names, links, playlist names, metadata, a server's answer) as
// the screens show them: bounded, on one line. A text of megabytes would otherwise be laid out in
// full, and a window title of that size ends the connection to the X server.

#include <QString>

namespace showntext {

// What a title, a row or a notice shows of a name: ample for any real one.
inline constexpr qsizetype kName = 200;
// A window title.
inline constexpr qsizetype kWindowTitle = 200;
// A version number as a dialog shows it.
inline constexpr qsizetype kVersion = 32;

// At most maxChars characters of the text: a longer one keeps its start and its end around "…" (a
// name's end tells as much as its start), never splitting a surrogate pair. Line breaks, tabs and
// other control characters become spaces.
QString cut(const QString &text, qsizetype maxChars = kName);

} // namespace showntext
