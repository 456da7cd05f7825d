/*
 * Each model rebuilds its whole list of rows in refresh() and hands it to sync(), which works out
 * the difference by key. The constructors connect refresh() to the stores' change signals and then
 * call it once to fill the model. Edits go to the store and leave the rows alone until the next
 * refresh().
 */
#include "home_models.h"

#include "history.h"
#include "home_rules.h"
#include "library.h"
#include "quick_access.h"
#include "settings.h"
#include "shown_text.h"

#include <QFileInfo>

RecentModel::RecentModel(QObject *parent)
    : KeyedRowsModel({"path", "title", "detail", "kind", "progress", "missing"}, parent)
{
    connect(History::instance(), &History::changed, this, &RecentModel::refresh);
    connect(Settings::instance(), &Settings::changed, this, &RecentModel::refresh);
    refresh();
}

void RecentModel::refresh()
{
    QList<Row> rows;
    const QList<HistoryEntry> &entries = History::instance()->entries();
    for (const HistoryEntry &entry : entries) {
        // Missing files count towards the limit too, since they keep their card.
        if (rows.size() == shown)
            break;
        // Links are recognised first, so the file system is never asked about a URL and a link is
        // never missing.
        const bool link = library::isUrl(entry.path);
        const bool missing = !link && !QFileInfo::exists(entry.path);
        const QString kind = link ? QStringLiteral("link")
                             : library::isAudioPath(entry.path) ? QStringLiteral("audio")
                                                                : QStringLiteral("video");
        // The path is the key, so an entry whose progress or detail changed keeps its row. The
        // values must stay in the order of the role names and of the Role enum.
        rows.append({entry.path,
                     {entry.path, library::titleOf(entry.path), homerules::recentDetail(entry, missing), kind,
                      entry.progress(), missing}});
    }
    sync(rows);
}

void RecentModel::remove(const QString &path)
{
    History::instance()->remove(path);
}

void RecentModel::clear()
{
    History::instance()->clear();
}

SavedPlaylistModel::SavedPlaylistModel(QObject *parent)
    : KeyedRowsModel({"name", "count", "countText", "playlist"}, parent)
{
    connect(Playlists::instance(), &Playlists::changed, this, &SavedPlaylistModel::refresh);
    connect(Settings::instance(), &Settings::changed, this, &SavedPlaylistModel::refresh);
    refresh();
}

void SavedPlaylistModel::refresh()
{
    QList<Row> rows;
    for (const SavedPlaylistPtr &playlist : Playlists::instance()->lists()) {
        // The handle names the playlist through renames and edits: its address is the row's key.
        const QString key = QString::number(quintptr(playlist.get()), 16);
        rows.append({key,
                     {showntext::cut(playlist->name), int(playlist->items.size()),
                      homerules::fileCount(playlist->items.size()), QVariant::fromValue(playlist)}});
    }
    sync(rows);
}

SavedPlaylistPtr SavedPlaylistModel::playlistAt(int row) const
{
    // A variant that holds no handle gives a default-constructed one, so test the result before
    // using it.
    return value(row, Playlist).value<SavedPlaylistPtr>();
}

QuickAccessModel::QuickAccessModel(QObject *parent)
    : KeyedRowsModel({"icon", "label", "path", "colorFrom", "colorTo"}, parent)
{
    // The folders come from the profile, but the other two stores also trigger a new look at them.
    connect(Settings::instance(), &Settings::changed, this, &QuickAccessModel::refresh);
    connect(History::instance(), &History::changed, this, &QuickAccessModel::refresh);
    connect(Playlists::instance(), &Playlists::changed, this, &QuickAccessModel::refresh);
    refresh();
}

void QuickAccessModel::refresh()
{
    QList<Row> rows;
    // The folder's kind is the key, not its label or path, so a row survives a change of language.
    // This relies on each kind occurring once in the list.
    for (const quickaccess::Folder &folder : quickaccess::folders(Settings::profileDir()))
        rows.append({QString::number(int(folder.kind)),
                     {folder.icon, folder.label, folder.path, folder.from, folder.to}});
    sync(rows);
}
