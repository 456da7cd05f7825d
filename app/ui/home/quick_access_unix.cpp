#include "quick_access.h"

#include "whole_file.h"

#include <QDir>
#include <QFile>

namespace quickaccess {

// The folders the desktop names for the user (xdg-user-dirs), so a profile whose videos live in
// "Vidéos" still gets its tile. Read from the file itself: a missing entry then falls back to the
// profile's own sub-paths, never to another home folder than the profile.
QString platformUserFolder(UserFolder kind, const QString &profile)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir(profile).filePath(QStringLiteral(".config"));
    // Read while the home page is built: a FIFO put there must not hold the window.
    const auto bytes =
        wholefile::readRegularFile(QDir(config).filePath(QStringLiteral("user-dirs.dirs")), 64 * 1024);
    if (!bytes)
        return {};
    const char *key = "";
    switch (kind) {
    case UserFolder::Videos: key = "XDG_VIDEOS_DIR"; break;
    case UserFolder::Music: key = "XDG_MUSIC_DIR"; break;
    case UserFolder::Downloads: key = "XDG_DOWNLOAD_DIR"; break;
    case UserFolder::Desktop: key = "XDG_DESKTOP_DIR"; break;
    }
    return xdgUserDir(QString::fromUtf8(*bytes), QString::fromLatin1(key), profile);
}

} // namespace quickaccess
