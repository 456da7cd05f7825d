#pragma once

#include "main.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class ShellDialogs;

// The dialogs that name and save a playlist.
class KAVRO_APP_EXPORT PlaylistDialogs
{
public:
    // Asks for a name (empty at first, default title), asks before replacing a saved playlist of the
    // same name, and saves `paths` under it. The name it was saved under, or none when the list is
    // empty, the user cancelled, or the screen that asked is no longer shown after a wait: `context`
    // went away, or `shown` (asked after each answer) says so, as once its window is closing.
    static QFuture<std::optional<QString>> savePlaylistDialog(ShellDialogs &dialogs, QObject *context,
                                                              const QStringList &paths,
                                                              std::function<bool()> shown = {});

    // The question asked before replacing the saved playlist called `name`.
    static QString replaceQuestion(const QString &name);
};
