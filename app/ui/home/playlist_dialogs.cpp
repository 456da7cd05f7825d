/*
 * Asks for a playlist name, asks again before replacing a playlist that bears it, and saves the
 * paths. The future holds the name only if the save was made; no paths, a refusal or a closed
 * window give an empty one.
 */
#include "playlist_dialogs.h"

#include "futures.h"
#include "playlists.h"
#include "settings.h"
#include "shell_dialogs.h"
#include "shown_text.h"

#include <QPointer>

using Name = std::optional<QString>;

QString PlaylistDialogs::replaceQuestion(const QString &fullName)
{
    const QString name = showntext::cut(fullName);
    return i18n::tr(QStringLiteral("Une liste « ") + name + QStringLiteral(" » existe déjà."),
                    QStringLiteral("A playlist named \"") + name + QStringLiteral("\" already exists."));
}

QFuture<Name> PlaylistDialogs::savePlaylistDialog(ShellDialogs &dialogs, QObject *context,
                                                  const QStringList &paths, std::function<bool()> shown)
{
    if (paths.isEmpty())
        return futures::ready(Name());
    QPointer<QObject> guard(context);
    // The context must still exist and, if a check was given, it must agree. An empty check counts
    // as shown.
    auto stillShown = [guard, shown] { return guard && (!shown || shown()); };
    // The callback uses this pointer later, so the dialogs must outlive the first question.
    ShellDialogs *ask = &dialogs;

    // The callback itself returns a future, because a second question may follow; unwrap()
    // flattens the two into one.
    return dialogs.askPlaylistName(QString(), QString())
        .then(context,
              [ask, context, paths, stillShown](const Name &name) {
                  if (!name || !stillShown())
                      return futures::ready(Name());
                  auto save = [paths](const QString &n) {
                      Playlists::instance()->save(n, paths);
                      return Name(n);
                  };
                  // A name not yet in use is saved without a second question.
                  if (!Playlists::instance()->find(*name))
                      return futures::ready(save(*name));
                  return ask
                      ->confirm(i18n::tr(QStringLiteral("Remplacer la liste ?"),
                                         QStringLiteral("Replace the playlist?")),
                                replaceQuestion(*name),
                                i18n::tr(QStringLiteral("Remplacer"), QStringLiteral("Replace")))
                      .then(context, [save, stillShown, n = *name](bool yes) {
                          // The window may have closed during the second question, so it is
                          // checked again before anything is replaced.
                          if (!yes || !stillShown())
                              return Name();
                          return save(n);
                      });
              })
        .unwrap();
}
