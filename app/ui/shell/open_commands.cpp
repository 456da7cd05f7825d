/*
 * Runs the open and save commands as chains of futures: a dialog is asked, its answer is checked,
 * and the result goes to the controller or into a saved playlist. Continuations take `this` as
 * context, so they run on this object's thread and are cancelled if it is destroyed first.
 * Conditions tested before a dialog are tested again after it where they matter, because the
 * window may close meanwhile. Both folder-playing commands scan on a worker and meet in
 * playScanned; both playlist commands meet in savePlaylist.
 */
#include "open_commands.h"

#include "futures.h"

#include "clipboard_text.h"
#include "library.h"
#include "player_controller.h"
#include "playlist_dialogs.h"
#include "settings.h"
#include "shown_text.h"

#include <QtConcurrent/QtConcurrentRun>

// The default shown check answers true, so isShown() can be called before the owner sets one.
// m_clipboard may point into m_systemClipboard here because the header declares the owning pointer
// first, and members are initialised in that order.
OpenCommands::OpenCommands(PlayerController *controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_systemClipboard(std::make_unique<SystemClipboard>()),
      m_clipboard(m_systemClipboard.get()), m_shown([] { return true; })
{
}

// Defined here because the header only forward-declares ClipboardText, and destroying the
// unique_ptr needs the complete type.
OpenCommands::~OpenCommands() = default;

void OpenCommands::setDialogs(ShellDialogs *dialogs)
{
    // Not owned: the object must outlive the commands that use it. While it is null, the commands
    // that start with a dialog finish at once without doing anything.
    m_dialogs = dialogs;
}

void OpenCommands::setClipboard(ClipboardText *clipboard)
{
    // Null goes back to the system clipboard, which keeps m_clipboard non-null; openUrlAsync
    // dereferences it without a test.
    m_clipboard = clipboard ? clipboard : m_systemClipboard.get();
}

void OpenCommands::setShownCheck(std::function<bool()> shown)
{
    // Calling an empty std::function throws, so an empty check is replaced by one that answers
    // true.
    m_shown = shown ? std::move(shown) : [] { return true; };
}

QList<FileTypeGroup> OpenCommands::mediaFileGroups()
{
    // The empty extension list of the second group stands for every file.
    return {
        {i18n::tr(QStringLiteral("Vidéos et musique"), QStringLiteral("Videos and music")),
         library::videoExtensions() + library::audioExtensions() + library::playlistExtensions()},
        {i18n::tr(QStringLiteral("Tous les fichiers"), QStringLiteral("All files")), {}},
    };
}

QList<FileTypeGroup> OpenCommands::subtitleGroups()
{
    return {{i18n::tr(QStringLiteral("Sous-titres"), QStringLiteral("Subtitles")),
             library::subtitleExtensions()}};
}

QList<FileTypeGroup> OpenCommands::folderFileGroups()
{
    // Playlist extensions are left out, unlike in mediaFileGroups().
    return {{i18n::tr(QStringLiteral("Vidéos et musique"), QStringLiteral("Videos and music")),
             library::videoExtensions() + library::audioExtensions()}};
}

QString OpenCommands::linkFromClipboard(const QString &clipboard)
{
    // Only a link that can be one: a clipboard of megabytes is not put into the field.
    if (clipboard.size() > library::kMaxLinkLength + 1024)
        return {};
    // The size test above ran on the raw text, with 1024 characters to spare for surrounding
    // blanks. A link of exactly kMaxLinkLength with 1024 blanks still gets here, with 1025 it does
    // not; fitsLimits then judges the trimmed text.
    const QString text = clipboard.trimmed();
    return library::isUrl(text) && library::fitsLimits(text) ? text : QString();
}

QString OpenCommands::linkToPlay(const QString &answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return {};
    return library::isUrl(text) ? text : QStringLiteral("https://") + text;
}

QString OpenCommands::playlistSavedText(const QString &fullName, bool created)
{
    const QString name = showntext::cut(fullName);
    if (created)
        return i18n::tr(QStringLiteral("Liste « ") + name + QStringLiteral(" » créée"),
                        QStringLiteral("Playlist \"") + name + QStringLiteral("\" created"));
    return i18n::tr(QStringLiteral("Liste « ") + name + QStringLiteral(" » enregistrée"),
                    QStringLiteral("Playlist \"") + name + QStringLiteral("\" saved"));
}

QFuture<void> OpenCommands::openFilesAsync(bool append)
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Ouvrir des fichiers"), QStringLiteral("Open files"));
    // The continuation itself returns a future, so unwrap() flattens the nested result: the
    // caller's future finishes with openAll, not when the dialog closes.
    return m_dialogs->openFiles(title, mediaFileGroups(), true)
        .then(this,
              [this, append](const QStringList &paths) {
                  // m_controller is a QPointer and turns null when the controller is destroyed,
                  // which can happen while the dialog is open.
                  if (paths.isEmpty() || !isShown() || !m_controller)
                      return futures::ready();
                  return m_controller->openAll(paths, append);
              })
        .unwrap();
}

QFuture<void> OpenCommands::openFolderAsync()
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Choisir un dossier"), QStringLiteral("Choose a folder"));
    const QString confirm = i18n::tr(QStringLiteral("Lire ce dossier"), QStringLiteral("Play this folder"));
    return m_dialogs->chooseFolder(title, confirm)
        .then(this,
              [this](const QString &folder) {
                  // The controller is not tested here because playScanned does it after the scan,
                  // the second wait of this command.
                  if (folder.isEmpty() || !isShown())
                      return futures::ready();
                  // The scan can take long on a big folder: keep the window responsive.
                  return QtConcurrent::run(&library::mediaInFolder, folder)
                      .then(this, [this](const QStringList &media) { return playScanned(media); })
                      .unwrap();
              })
        .unwrap();
}

QFuture<void> OpenCommands::playScanned(const QStringList &media)
{
    // Tested before the empty case too, so a scan that ends after the window began closing raises
    // no notice.
    if (!isShown() || !m_controller)
        return futures::ready();
    if (media.isEmpty()) {
        emit toastRequested(i18n::tr(QStringLiteral("Aucune vidéo ni musique dans ce dossier."),
                                     QStringLiteral("No video or music in this folder.")));
        return futures::ready();
    }
    return m_controller->openAll(media);
}

QFuture<void> OpenCommands::browseFolderAsync(const QString &folder)
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Ouvrir des fichiers"), QStringLiteral("Open files"));
    return m_dialogs->openFiles(title, folderFileGroups(), true, folder)
        .then(this,
              [this](const QStringList &paths) {
                  if (paths.isEmpty() || !isShown() || !m_controller)
                      return futures::ready();
                  return m_controller->openAll(paths);
              })
        .unwrap();
}

QFuture<void> OpenCommands::playFolderAsync(const QString &folder, QObject *page)
{
    if (folder.isEmpty() || !isShown())
        return futures::ready();
    // A null QPointer alone cannot tell "no page was given" from "the page was destroyed", so
    // watchPage records the first case. Called without a page, the scan result is played; called
    // with a page that dies during the scan, it is dropped.
    QPointer<QObject> pageShown(page);
    const bool watchPage = page != nullptr;
    // A folder the tile found may be big or gone by now: the scan runs on a worker, and what it
    // finds only counts while the home page that asked is still there (not replaced by the player).
    return QtConcurrent::run(&library::mediaInFolder, folder)
        .then(this,
              [this, pageShown, watchPage](const QStringList &media) {
                  if (watchPage && !pageShown)
                      return futures::ready();
                  return playScanned(media);
              })
        .unwrap();
}

QFuture<void> OpenCommands::openUrlAsync()
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString initial = linkFromClipboard(m_clipboard->text());
    return m_dialogs->askLink(initial)
        .then(this,
              [this](const std::optional<QString> &answer) {
                  // A cancelled dialog (no value) and a blank answer both end as an empty link, so
                  // one test below covers them.
                  const QString link = answer ? linkToPlay(*answer) : QString();
                  if (link.isEmpty() || !isShown() || !m_controller)
                      return futures::ready();
                  return m_controller->openAll({link});
              })
        .unwrap();
}

QFuture<void> OpenCommands::loadSubtitleFileAsync()
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString title =
        i18n::tr(QStringLiteral("Charger des sous-titres"), QStringLiteral("Load subtitles"));
    return m_dialogs->openFiles(title, subtitleGroups(), false)
        .then(this,
              [this](const QStringList &paths) {
                  if (paths.isEmpty() || !isShown() || !m_controller)
                      return futures::ready();
                  // The dialog was asked for a single file, and the empty test above makes first()
                  // valid.
                  return m_controller->loadSubtitle(paths.first());
              })
        .unwrap();
}

QFuture<void> OpenCommands::newPlaylistAsync()
{
    if (!m_dialogs || !isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Nouvelle liste"), QStringLiteral("New playlist"));
    return m_dialogs->openFiles(title, mediaFileGroups(), true)
        .then(this,
              [this](const QStringList &paths) {
                  // No controller is needed on this path: the picked files go straight into the
                  // playlist and the queue is left alone.
                  if (paths.isEmpty() || !isShown())
                      return futures::ready();
                  return savePlaylist(paths, true);
              })
        .unwrap();
}

QFuture<void> OpenCommands::saveQueueAsync()
{
    // The controller is required up front here, since the paths to save come from its queue.
    if (!m_dialogs || !isShown() || !m_controller)
        return futures::ready();
    return savePlaylist(m_controller->queue(), false);
}

QFuture<void> OpenCommands::savePlaylist(const QStringList &paths, bool created)
{
    // The name may come back after the window was asked to close: nothing is saved then.
    return PlaylistDialogs::savePlaylistDialog(*m_dialogs, this, paths, [this] { return isShown(); })
        .then(this, [this, created](const std::optional<QString> &name) {
            // No name means no playlist to announce, so the command ends silently. This
            // continuation returns nothing, hence no unwrap() on the chain.
            if (name && isShown())
                emit toastRequested(playlistSavedText(*name, created));
        });
}

void OpenCommands::openPath(const QString &path)
{
    // No dialog precedes this, so there is no wait after which to ask isShown(). The future is
    // dropped on purpose: QML callers do not wait for the result.
    if (!path.isEmpty() && m_controller)
        (void)m_controller->openAll({path});
}

void OpenCommands::openList(const QStringList &paths)
{
    if (!paths.isEmpty() && m_controller)
        (void)m_controller->openAll(paths);
}
