/*
 * Finds the folders behind the home page's tiles. For each kind a list of candidate paths is
 * built, the platform's own answer first and fixed sub-paths of the profile after it, and the
 * first one that passes the folder test becomes the tile. The XDG parser at the end works on text
 * alone and returns an empty string for anything it cannot use, which makes the search go on with
 * the sub-paths.
 */
#include "quick_access.h"

#include "settings.h"

#include <QDir>
#include <QFileInfo>

namespace quickaccess {

QStringList profileSubPaths(UserFolder kind)
{
    switch (kind) {
    case UserFolder::Videos:
        return {QStringLiteral("Videos"), QStringLiteral("OneDrive/Vidéos"), QStringLiteral("OneDrive/Videos")};
    case UserFolder::Music:
        return {QStringLiteral("Music"), QStringLiteral("OneDrive/Musique"), QStringLiteral("OneDrive/Music")};
    case UserFolder::Downloads:
        return {QStringLiteral("Downloads")};
    case UserFolder::Desktop:
        return {QStringLiteral("Desktop"), QStringLiteral("OneDrive/Bureau"), QStringLiteral("OneDrive/Desktop")};
    }
    return {};
}

QStringList candidates(UserFolder kind, const QString &profile)
{
    // Without a profile the sub-paths would name folders of the current folder, which mean nothing.
    if (profile.isEmpty())
        return {};
    QStringList list;
    const QString own = platformUserFolder(kind, profile);
    if (!own.isEmpty())
        list.append(own);
    const QDir base(profile);
    for (const QString &sub : profileSubPaths(kind)) {
        // Cleaned so that equal folders compare as equal strings: with the profile /home/u, an XDG
        // entry "$HOME/Videos" and the sub-path Videos both give /home/u/Videos, which is listed
        // once.
        const QString path = QDir::cleanPath(base.filePath(sub));
        if (!list.contains(path))
            list.append(path);
    }
    return list;
}

QList<Folder> folders(const QString &profile, const std::function<bool(const QString &)> &isFolder)
{
    struct Kind
    {
        UserFolder kind;
        const char *icon;
        QString fr, en;
        QColor from, to;
    };
    // The order of this table is the order of the result.
    const Kind kinds[] = {
        {UserFolder::Videos, "movie", QStringLiteral("Mes vidéos"), QStringLiteral("My videos"),
         QColor(0xFF, 0x6A, 0x00), QColor(0xE5, 0x2E, 0x71)},
        {UserFolder::Music, "libraryMusic", QStringLiteral("Ma musique"), QStringLiteral("My music"),
         QColor(0x8E, 0x2D, 0xE2), QColor(0x4A, 0x00, 0xE0)},
        {UserFolder::Downloads, "fileDownload", QStringLiteral("Téléchargements"), QStringLiteral("Downloads"),
         QColor(0x00, 0xB4, 0xDB), QColor(0x00, 0x83, 0xB0)},
        {UserFolder::Desktop, "desktopWindows", QStringLiteral("Bureau"), QStringLiteral("Desktop"),
         QColor(0x11, 0x99, 0x8E), QColor(0x38, 0xB2, 0x6A)},
    };
    QList<Folder> found;
    for (const Kind &k : kinds) {
        for (const QString &path : candidates(k.kind, profile)) {
            if (isFolder(path)) {
                // The label is translated here and stored as text, so the list has to be built
                // again after a change of language.
                found.append({k.kind, QString::fromLatin1(k.icon), i18n::tr(k.fr, k.en), path, k.from, k.to});
                break;
            }
        }
    }
    return found;
}

QList<Folder> folders(const QString &profile)
{
    return folders(profile, [](const QString &path) { return QFileInfo(path).isDir(); });
}

// The first line that sets the key decides; later ones are not read. With home /home/u, the line
// XDG_VIDEOS_DIR="$HOME/Clips/" gives /home/u/Clips.
QString xdgUserDir(const QString &userDirsText, const QString &key, const QString &home)
{
    // The equals sign is part of the prefix so that a longer key beginning with the same letters
    // does not match. Lines commented out with # fail the test too.
    const QString prefix = key + u'=';
    const QStringList lines = userDirsText.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        // The length is checked because a lone quote would pass both the start and the end test.
        if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
            return {};
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        if (value.startsWith(QStringLiteral("$HOME")))
            value = home + value.mid(5);
        else if (!value.startsWith(u'/'))
            return {}; // the format allows only these two forms
        value = QDir::cleanPath(value);
        // Both sides are cleaned, so "$HOME/" also counts as the home folder itself.
        return value == QDir::cleanPath(home) ? QString() : value;
    }
    return {};
}

} // namespace quickaccess
