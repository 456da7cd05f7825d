#pragma once

// The user's named playlists (playlists.json in the data folder). Every change is written at once.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// One saved playlist. The store hands out shared, read-only handles: a handle keeps naming the same
// playlist through renames and edits, and two playlists with equal contents stay distinct.
struct SavedPlaylist
{
    QString name;      // trimmed and not empty when this store made or renamed it
    QStringList items; // media references, in order
};
using SavedPlaylistPtr = std::shared_ptr<const SavedPlaylist>;

class Playlists : public QObject
{
    Q_OBJECT

public:
    explicit Playlists(const QString &dataDir, QObject *parent = nullptr);
    ~Playlists() override;

    // The single instance, created at first use (on the UI thread) in the settings' data folder; it
    // lives until the process ends.
    static Playlists *instance();

    QString filePath() const;
    // Most recently created first.
    QList<SavedPlaylistPtr> lists() const;

    // Replaces the playlists with those of playlists.json, in file order; playlists without a name
    // are dropped; stops silently at the first element that cannot be read (the ones before it
    // stay). Announces the result with changed(). Writes nothing.
    void load();
    // The first playlist whose name, lower-cased, equals the query trimmed and lower-cased.
    SavedPlaylistPtr find(const QString &name) const;
    // Creates a playlist at the front, or replaces the items of the one find() returns (its name
    // and place stay). Nothing happens for an empty name or an empty list.
    void save(const QString &name, const QStringList &refs);
    // Deletes that very playlist.
    void remove(const SavedPlaylistPtr &playlist);
    // Renames the playlist (trimmed; an empty name is refused). Names may then differ only by case.
    void rename(const SavedPlaylistPtr &playlist, const QString &newName);
    // Appends the references the playlist does not hold yet, in order; announced and written even
    // when nothing was appended.
    void addTo(const SavedPlaylistPtr &playlist, const QStringList &refs);
    // Writes the references as an M3U8 file; false when it cannot be written.
    [[nodiscard]] bool exportM3u(const QString &path, const QStringList &refs) const;

    // The exact text written to playlists.json.
    QByteArray toJson() const;

signals:
    // After every change, before the file is written.
    void changed();
    // playlists.json was written.
    void saved();

private:
    qsizetype indexOf(const SavedPlaylistPtr &playlist) const;
    void announce();

    QString m_dataDir;
    QList<std::shared_ptr<SavedPlaylist>> m_lists;
};
