#pragma once

// The desktop integration on Linux, the freedesktop way: a per-user desktop entry that offers the
// player for its media and playlist types and for folders (all selected files in one launch, and
// an "add to playlist" action), refreshed only when its stamp changed; and the thumbnailer entry
// for kavro-thumbnailer. The player only offers itself: it never becomes the default application.
// Blocking (files and the desktop database tool): run it on a worker. Every failure is silent.

#include <QString>
#include <QStringList>

namespace freedesktop {

inline constexpr auto kEntryFileName = "kavro-player.desktop";
inline constexpr auto kThumbnailerFileName = "kavro-thumbnailer.thumbnailer";
inline constexpr auto kThumbnailerName = "kavro-thumbnailer";
// The installed program's command, its icon's name and its window's class (the command's name).
inline constexpr auto kPackagedName = "kavro-player";

// Where the work happens. The program uses currentPlace(); tests give their own.
struct Place
{
    QString executable; // the running executable, absolute
    QString dataHome;   // $XDG_DATA_HOME, else ~/.local/share
};
Place currentPlace();

// kavro_player beside the running executable when it exists, else the running executable.
QString programPath(const Place &place);

// Whether the program was installed by the system's package manager: it runs from under /usr. The
// package brings the desktop entry and the thumbnailer entry, so the program writes neither; the
// per-user ones that an earlier run from a build folder wrote are taken away, so the desktop offers
// one player, the installed one.
bool isPackagedPath(const QString &executable);

// "<program folder>|<program file time, ms since 1970 UTC>|<language>"; empty when the program's
// time cannot be read. The folder keeps its letter case: Linux file names are case-sensitive.
QString stamp(const QString &program, const QString &lang);

// The MIME types of the associated extensions that name media or playlists (from the system's MIME
// database), then inode/directory. Types that the database files under documents, code or text
// for an extension that also names media (".ps", ".ts", ".spx") are left out.
QStringList associatedMimeTypes();
// The video MIME types of the video extensions, for the thumbnailer.
QStringList videoMimeTypes();

// One argument of an Exec line: quoted, with the characters that quoting leaves special escaped
// and "%" doubled, so no file name can add arguments or field codes.
QString execArgument(const QString &argument);

// The entries' texts; empty when a path or the stamp holds a control character other than a line
// break or tab (the key-file format cannot carry them).
QString desktopEntry(const QString &program, const QString &lang, const QStringList &mimeTypes,
                     const QString &stamp);
QString thumbnailerEntry(const QString &thumbnailer, const QStringList &mimeTypes);

// The entries the package installs in the system's folders: they start the programs found on the
// search path, and the desktop entry carries its texts in English and French.
QString packagedDesktopEntry(const QStringList &mimeTypes);
QString packagedThumbnailerEntry(const QStringList &mimeTypes);

// Writes the desktop entry when its stamp differs from the one it holds, then refreshes the
// desktop database of its folder when update-desktop-database is installed. True when it wrote.
// A packaged program writes nothing and removes an entry that holds a stamp (one the program
// wrote; an entry the user made keeps the user's choices).
bool refreshDesktopEntry(const Place &place, const QString &lang);

// Removes the desktop entry (its stamp goes with it) and refreshes the desktop database. True when
// no entry is left.
bool removeDesktopEntry(const Place &place);

// Writes the thumbnailer entry for kavro-thumbnailer beside the running executable when it is
// missing or says something else; nothing when that program is absent. True when it wrote. A
// packaged program writes nothing and removes an entry that names a kavro-thumbnailer by its
// full path (one the program wrote).
bool registerThumbnailer(const Place &place);

} // namespace freedesktop
