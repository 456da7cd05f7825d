#pragma once

// The home page's lists as models: recent items (History), saved playlists (Playlists) and the
// quick-access folders of the profile. Each follows its store and the settings (texts are in the
// interface language) and reports changes row by row, so the cards on screen stay in place.

#include "keyed_rows_model.h"
#include "playlists.h"

#include <QtQml/qqmlregistration.h>

// The first twelve history entries, most recent first. Roles: path, title, detail (the second
// line), kind ("video", "audio", "link"), progress (0-1), missing (a local file that is gone).
class KAVRO_APP_EXPORT RecentModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int shown = 12;
    enum Role { Path, Title, Detail, Kind, Progress, Missing };

    explicit RecentModel(QObject *parent = nullptr);

    // History.remove / History.clear.
    Q_INVOKABLE void remove(const QString &path);
    Q_INVOKABLE void clear();
    // Reads the history and the file system again.
    Q_INVOKABLE void refresh();
};

// The saved playlists in the store's order. Roles: name, count (items), countText ("3 files"),
// playlist (the store's handle, for PlaylistCardActions).
class KAVRO_APP_EXPORT SavedPlaylistModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { Name, Count, CountText, Playlist };

    explicit SavedPlaylistModel(QObject *parent = nullptr);

    SavedPlaylistPtr playlistAt(int row) const;
    Q_INVOKABLE void refresh();
};

// The quick-access folders that exist now. Roles: icon (a name in Icons), label, path, colorFrom,
// colorTo. Looked for again on every change of the settings and of the stores, as the page is
// rebuilt then: nothing is cached.
class KAVRO_APP_EXPORT QuickAccessModel : public KeyedRowsModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role { Icon, Label, Path, ColorFrom, ColorTo };

    explicit QuickAccessModel(QObject *parent = nullptr);

    Q_INVOKABLE void refresh();
};
