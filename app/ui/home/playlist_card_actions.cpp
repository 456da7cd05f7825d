/*
 * Runs the card menu's actions against the Playlists store and the player. Each action first
 * checks its handle, what it acts through and whether the window is shown, and returns a finished
 * future if one of them fails. The dialog actions then continue in a callback bound to this
 * object, where the answer is checked before the store is changed. setDialogs() must come first,
 * or those four actions end at once.
 */
#include "playlist_card_actions.h"

#include "futures.h"
#include "home_rules.h"
#include "library.h"
#include "player_controller.h"
#include "settings.h"
#include "shown_text.h"

#include <QFileInfo>

// Until setShownCheck() is called, the window counts as shown.
PlaylistCardActions::PlaylistCardActions(PlayerController *controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_shown([] { return true; })
{
}

void PlaylistCardActions::setShownCheck(std::function<bool()> shown)
{
    // Calling an empty std::function throws, so an empty check is replaced by one that answers
    // true and isShown() can call it without testing.
    m_shown = shown ? std::move(shown) : [] { return true; };
}

QList<FileTypeGroup> PlaylistCardActions::addFileGroups()
{
    return {
        {i18n::tr(QStringLiteral("Vidéos et musique"), QStringLiteral("Videos and music")),
         library::videoExtensions() + library::audioExtensions()},
        {i18n::tr(QStringLiteral("Tous les fichiers"), QStringLiteral("All files")), {}},
    };
}

QList<FileTypeGroup> PlaylistCardActions::exportGroups()
{
    return {{i18n::tr(QStringLiteral("Liste de lecture"), QStringLiteral("Playlist")), {QStringLiteral("m3u8")}}};
}

QString PlaylistCardActions::deleteQuestion(const QString &fullName)
{
    // Only the displayed name is shortened; the deletion itself goes by the handle.
    const QString name = showntext::cut(fullName);
    return i18n::tr(QStringLiteral("« ") + name + QStringLiteral(" » sera supprimée. Vos fichiers ne sont pas touchés."),
                    u'"' + name + QStringLiteral("\" will be deleted. Your files are not affected."));
}

QFuture<void> PlaylistCardActions::playAsync(const SavedPlaylistPtr &playlist)
{
    // m_controller is a QPointer, so it also tests null once the controller has been destroyed.
    if (!playlist || !m_controller || !isShown())
        return futures::ready();
    // Existence is checked at the moment of playing. Links pass without a check, so a playlist of
    // links alone still plays.
    const QStringList items = homerules::playable(
        playlist->items, [](const QString &path) { return QFileInfo::exists(path); });
    if (items.isEmpty()) {
        emit toastRequested(i18n::tr(QStringLiteral("Les fichiers de cette liste sont introuvables."),
                                     QStringLiteral("The files of this playlist cannot be found.")));
        return futures::ready();
    }
    return m_controller->openAll(items, false);
}

QFuture<void> PlaylistCardActions::addFilesAsync(const SavedPlaylistPtr &playlist)
{
    if (!playlist || !m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Ajouter des fichiers"), QStringLiteral("Add files"));
    // Using this as the context runs the callback in this object's thread and drops it if the
    // object is destroyed first. The playlist handle is captured by value, because the caller's
    // reference may be gone by the time the dialog answers.
    return m_dialogs->openFiles(title, addFileGroups(), true).then(this, [this, playlist](const QStringList &paths) {
        if (!paths.isEmpty() && isShown())
            Playlists::instance()->addTo(playlist, paths);
    });
}

QFuture<void> PlaylistCardActions::renameAsync(const SavedPlaylistPtr &playlist)
{
    if (!playlist || !m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Renommer la liste"), QStringLiteral("Rename the playlist"));
    return m_dialogs->askPlaylistName(showntext::cut(playlist->name), title)
        .then(this, [this, playlist](const std::optional<QString> &name) {
            // An empty optional means no name was given, which differs from a name that is an
            // empty string.
            if (name && isShown())
                Playlists::instance()->rename(playlist, *name);
        });
}

QFuture<void> PlaylistCardActions::exportAsync(const SavedPlaylistPtr &playlist, QObject *card)
{
    if (!playlist || !m_dialogs || !isShown())
        return futures::ready();
    // Becomes null when the card is destroyed while the dialog is open.
    QPointer<QObject> cardShown(card);
    // A null cardShown alone could not tell a card that has gone from a caller that passed none.
    // Without a card, the notice depends only on the window.
    const bool watchCard = card != nullptr;
    const QString title = i18n::tr(QStringLiteral("Exporter en .m3u8"), QStringLiteral("Export as .m3u8"));
    return m_dialogs
        ->saveFile(title, homerules::exportFileName(showntext::cut(playlist->name)), exportGroups())
        .then(this, [this, playlist, cardShown, watchCard](const QString &chosen) {
            if (chosen.isEmpty())
                return;
            // The items as they are when the answer comes: files may have been added meanwhile.
            const bool written = Playlists::instance()->exportM3u(homerules::exportTarget(chosen), playlist->items);
            // These checks come after the write, so they hold back only the notice and not the
            // export.
            if ((watchCard && !cardShown) || !isShown())
                return;
            emit toastRequested(written
                                    ? i18n::tr(QStringLiteral("Liste exportée"), QStringLiteral("Playlist exported"))
                                    : i18n::tr(QStringLiteral("Impossible d'écrire ce fichier"),
                                               QStringLiteral("This file cannot be written")));
        });
}

QFuture<void> PlaylistCardActions::deleteAsync(const SavedPlaylistPtr &playlist)
{
    if (!playlist || !m_dialogs || !isShown())
        return futures::ready();
    return m_dialogs
        ->confirm(i18n::tr(QStringLiteral("Supprimer la liste ?"), QStringLiteral("Delete the playlist?")),
                  deleteQuestion(playlist->name), i18n::tr(QStringLiteral("Supprimer"), QStringLiteral("Delete")))
        .then(this, [this, playlist](bool yes) {
            // The handle still names the same playlist here, even if it was renamed while the
            // question was open.
            if (yes && isShown())
                Playlists::instance()->remove(playlist);
        });
}

// The futures are dropped on purpose: that does not cancel the work, and QML gets results through
// the store and toastRequested. A variant without a handle yields a null one, which each action
// turns away. An unknown action does nothing.
void PlaylistCardActions::run(const QString &action, const QVariant &playlist, QObject *card)
{
    const auto handle = playlist.value<SavedPlaylistPtr>();
    if (action == u"play")
        (void)playAsync(handle);
    else if (action == u"add")
        (void)addFilesAsync(handle);
    else if (action == u"rename")
        (void)renameAsync(handle);
    else if (action == u"export")
        (void)exportAsync(handle, card);
    else if (action == u"delete")
        (void)deleteAsync(handle);
}
