#pragma once

#include "main.h"
#include "playlists.h"
#include "shell_dialogs.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PlayerController;

// What the menu of a saved playlist's card does (play, add files, rename, export as M3U8, delete),
// on top of the shell's dialogs. The shell owns one and sets what it acts through; QML reaches it as
// `ShellState.playlistActions`. Each action has a QFuture form that finishes when its dialog and the
// store's update are done, and the QML entry run(). After every wait an action asks `shown` again
// and stops when the window is closing.
class KAVRO_APP_EXPORT PlaylistCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns the playlist card actions")

public:
    explicit PlaylistCardActions(PlayerController *controller, QObject *parent = nullptr);

    void setDialogs(ShellDialogs *dialogs) { m_dialogs = dialogs; }
    void setShownCheck(std::function<bool()> shown);

    // Plays the items that can be played now as a new queue; says so when none can.
    QFuture<void> playAsync(const SavedPlaylistPtr &playlist);
    // Picks files and appends those the playlist does not hold yet.
    QFuture<void> addFilesAsync(const SavedPlaylistPtr &playlist);
    // Asks for a new name; another playlist may already bear it.
    QFuture<void> renameAsync(const SavedPlaylistPtr &playlist);
    // Asks where, then writes the playlist as M3U8 and says how it went, unless `card` has gone.
    QFuture<void> exportAsync(const SavedPlaylistPtr &playlist, QObject *card = nullptr);
    // Asks first; deletes the playlist, never its files.
    QFuture<void> deleteAsync(const SavedPlaylistPtr &playlist);

    // The card menu's entry: action is "play", "add", "rename", "export" or "delete"; playlist is
    // the `playlist` role of SavedPlaylistModel; card is the card that asked.
    Q_INVOKABLE void run(const QString &action, const QVariant &playlist, QObject *card = nullptr);

    // Texts and dialog contents, public for tests.
    static QList<FileTypeGroup> addFileGroups();
    static QList<FileTypeGroup> exportGroups();
    static QString deleteQuestion(const QString &name);

signals:
    // A short notice for the shell to show.
    void toastRequested(const QString &text);

private:
    bool isShown() const { return m_shown(); }

    QPointer<PlayerController> m_controller;
    ShellDialogs *m_dialogs = nullptr;
    std::function<bool()> m_shown;
};
