#pragma once

// The quick-access folders of the home page: four folders of the user's profile, each the first of
// its candidate paths that exists as a folder.

#include "kavro_export.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quickaccess {

enum class UserFolder { Videos, Music, Downloads, Desktop };

struct Folder
{
    UserFolder kind = UserFolder::Videos;
    QString icon;  // a name in Icons
    QString label; // in the interface language
    QString path;  // the folder chosen
    QColor from;   // gradient, top-left to bottom-right
    QColor to;
};

// The sub-paths of the profile tried for a folder, in order: the plain folder, then the ones
// OneDrive keeps when it holds the profile's folders.
KAVRO_APP_EXPORT QStringList profileSubPaths(UserFolder kind);

// Every candidate, in order: the platform's own user folders first (Linux: the XDG user
// directories), then the profile's sub-paths. None without a profile.
KAVRO_APP_EXPORT QStringList candidates(UserFolder kind, const QString &profile);

// The folders that exist, in the order videos, music, downloads, desktop; one whose candidates
// all fail is left out.
KAVRO_APP_EXPORT QList<Folder> folders(const QString &profile,
                                       const std::function<bool(const QString &)> &isFolder);
// The same against the file system.
KAVRO_APP_EXPORT QList<Folder> folders(const QString &profile);

// One entry of an XDG user-dirs.dirs file ("XDG_VIDEOS_DIR"), with "$HOME" standing for `home`.
// Empty when the file does not set it, or sets it to the home folder itself (the folder is then
// turned off).
KAVRO_APP_EXPORT QString xdgUserDir(const QString &userDirsText, const QString &key, const QString &home);

// The platform's own folder of that kind for this profile, when it names one (Linux: the XDG user
// directory read from user-dirs.dirs; Windows: none, the profile's sub-paths are the folders).
QString platformUserFolder(UserFolder kind, const QString &profile);

} // namespace quickaccess
