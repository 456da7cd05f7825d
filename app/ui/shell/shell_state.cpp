#include "shell_state.h"

#include "futures.h"

#include "clipboard_text.h"
#include "dialog_bridge.h"
#include "forwarded_launches.h"
#include "library.h"
#include "native.h"
#include "player_controller.h"
#include "playlist_dialogs.h"
#include "settings.h"
#include "toast_model.h"
#include "window_service.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

Q_LOGGING_CATEGORY(lcShell, "kavro.shell")

namespace {

ShellState::ControllerFactory &controllerFactory()
{
    static ShellState::ControllerFactory factory;
    return factory;
}

PlayerController *makeController(QObject *parent)
{
    if (const auto &factory = controllerFactory())
        return factory(parent);
    return new PlayerController(parent);
}

} // namespace

ShellState::ShellState(QObject *parent)
    : QObject(parent), m_controller(makeController(this)), m_toast(new ToastModel(this)),
      m_bridge(new DialogBridge(this)), m_forwarded(new ForwardedLaunches(this)), m_dialogs(m_bridge),
      m_systemClipboard(std::make_unique<SystemClipboard>()), m_clipboard(m_systemClipboard.get()),
      m_shiftHeld([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); })
{
    m_created.start();
    connect(m_controller, &PlayerController::changed, this, [this] {
        const bool now = hasMedia();
        if (now != m_lastHasMedia) {
            m_lastHasMedia = now;
            emit hasMediaChanged();
        }
    });
    connect(m_forwarded, &ForwardedLaunches::batchReady, this, &ShellState::onBatch);
}

void ShellState::setControllerFactory(ControllerFactory factory)
{
    controllerFactory() = std::move(factory);
}

ShellState::~ShellState()
{
    dispose();
}

void ShellState::setDialogs(ShellDialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : m_bridge;
}

void ShellState::setClipboard(ClipboardText *clipboard)
{
    m_clipboard = clipboard ? clipboard : m_systemClipboard.get();
}

void ShellState::setShiftHeld(std::function<bool()> shiftHeld)
{
    if (shiftHeld)
        m_shiftHeld = std::move(shiftHeld);
}

void ShellState::setWindowService(WindowService *window)
{
    m_window = window;
}

void ShellState::setInitialPaths(const QStringList &paths)
{
    if (paths == m_initialPaths)
        return;
    m_initialPaths = paths;
    emit initialPathsChanged();
}

bool ShellState::hasMedia() const
{
    return m_controller && m_controller->hasMedia();
}

void ShellState::setDragOver(bool on)
{
    if (on == m_dragOver)
        return;
    m_dragOver = on;
    emit dragOverChanged();
}

void ShellState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_created.restart();

    if (!m_window)
        m_window = WindowService::current();
    if (m_window) {
        connect(m_window, &WindowService::closeRequested, this, &ShellState::onWindowClose);
        m_window->setPreventClose(true);
    }

    QStringList paths = m_initialPaths;
    if (paths.size() > 1)
        library::sortByName(paths);
    if (!paths.isEmpty())
        (void)m_controller->openAll(paths);

    // The host keeps the computer awake at the level the playback asks for.
    m_controller->setKeepAwakeSink([](int level) { keepAwake(level); });

    // Later starts of the program hand their command lines to this window; what they sent before
    // the window was ready comes back once, here, and goes the same way.
    QPointer<ShellState> self(this);
    const QStringList queued = listenForOpenedFiles([self](const QStringList &items) {
        if (self)
            self->onOpenedFiles(items);
    });
    onOpenedFiles(queued);
}

void ShellState::dispose()
{
    if (!m_controller)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_forwarded->cancel();
    m_controller->dispose();
}

// --- open commands -----------------------------------------------------------------------------

QList<FileTypeGroup> ShellState::mediaFileGroups()
{
    return {
        {i18n::tr(QStringLiteral("Vidéos et musique"), QStringLiteral("Videos and music")),
         library::videoExtensions() + library::audioExtensions() + library::playlistExtensions()},
        {i18n::tr(QStringLiteral("Tous les fichiers"), QStringLiteral("All files")), {}},
    };
}

QList<FileTypeGroup> ShellState::subtitleGroups()
{
    return {{i18n::tr(QStringLiteral("Sous-titres"), QStringLiteral("Subtitles")),
             library::subtitleExtensions()}};
}

QFuture<void> ShellState::openFilesAsync(bool append)
{
    if (!isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Ouvrir des fichiers"), QStringLiteral("Open files"));
    return m_dialogs->openFiles(title, mediaFileGroups(), true)
        .then(this,
              [this, append](const QStringList &paths) {
                  if (paths.isEmpty() || !isShown())
                      return futures::ready();
                  return m_controller->openAll(paths, append);
              })
        .unwrap();
}

QFuture<void> ShellState::openFolderAsync()
{
    if (!isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Choisir un dossier"), QStringLiteral("Choose a folder"));
    const QString confirm = i18n::tr(QStringLiteral("Lire ce dossier"), QStringLiteral("Play this folder"));
    return m_dialogs->chooseFolder(title, confirm)
        .then(this,
              [this](const QString &folder) {
                  if (folder.isEmpty() || !isShown())
                      return futures::ready();
                  // The scan can take long on a big folder: keep the window responsive.
                  return QtConcurrent::run(&library::mediaInFolder, folder)
                      .then(this,
                            [this](const QStringList &media) {
                                if (!isShown())
                                    return futures::ready();
                                if (media.isEmpty()) {
                                    showToast(
                                        i18n::tr(QStringLiteral("Aucune vidéo ni musique dans ce dossier."),
                                                 QStringLiteral("No video or music in this folder.")));
                                    return futures::ready();
                                }
                                return m_controller->openAll(media);
                            })
                      .unwrap();
              })
        .unwrap();
}

QString ShellState::linkFromClipboard(const QString &clipboard)
{
    const QString text = clipboard.trimmed();
    return library::isUrl(text) ? text : QString();
}

QString ShellState::linkToPlay(const QString &answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return {};
    return library::isUrl(text) ? text : QStringLiteral("https://") + text;
}

QFuture<void> ShellState::openUrlAsync()
{
    if (!isShown())
        return futures::ready();
    const QString initial = linkFromClipboard(m_clipboard->text());
    return m_dialogs->askLink(initial)
        .then(this,
              [this](const std::optional<QString> &answer) {
                  const QString link = answer ? linkToPlay(*answer) : QString();
                  if (link.isEmpty() || !isShown())
                      return futures::ready();
                  return m_controller->openAll({link});
              })
        .unwrap();
}

QFuture<void> ShellState::loadSubtitleFileAsync()
{
    if (!isShown())
        return futures::ready();
    const QString title =
        i18n::tr(QStringLiteral("Charger des sous-titres"), QStringLiteral("Load subtitles"));
    return m_dialogs->openFiles(title, subtitleGroups(), false)
        .then(this,
              [this](const QStringList &paths) {
                  if (paths.isEmpty() || !isShown())
                      return futures::ready();
                  return m_controller->loadSubtitle(paths.first());
              })
        .unwrap();
}

QString ShellState::playlistSavedText(const QString &name, bool created)
{
    if (created)
        return i18n::tr(QStringLiteral("Liste « ") + name + QStringLiteral(" » créée"),
                        QStringLiteral("Playlist \"") + name + QStringLiteral("\" created"));
    return i18n::tr(QStringLiteral("Liste « ") + name + QStringLiteral(" » enregistrée"),
                    QStringLiteral("Playlist \"") + name + QStringLiteral("\" saved"));
}

QFuture<void> ShellState::newPlaylistAsync()
{
    if (!isShown())
        return futures::ready();
    const QString title = i18n::tr(QStringLiteral("Nouvelle liste"), QStringLiteral("New playlist"));
    return m_dialogs->openFiles(title, mediaFileGroups(), true)
        .then(this,
              [this](const QStringList &paths) {
                  if (paths.isEmpty() || !isShown())
                      return futures::ready();
                  return PlaylistDialogs::savePlaylistDialog(*m_dialogs, this, paths)
                      .then(this, [this](const std::optional<QString> &name) {
                          if (name && isShown())
                              showToast(playlistSavedText(*name, true));
                      });
              })
        .unwrap();
}

QFuture<void> ShellState::saveQueueAsync()
{
    if (!isShown())
        return futures::ready();
    const QStringList queue = m_controller->queue();
    return PlaylistDialogs::savePlaylistDialog(*m_dialogs, this, queue)
        .then(this, [this](const std::optional<QString> &name) {
            if (name && isShown())
                showToast(playlistSavedText(*name, false));
        });
}

void ShellState::settings()
{
    if (isShown())
        emit settingsRequested();
}

void ShellState::showToast(const QString &text)
{
    if (isShown())
        m_toast->show(text);
}

void ShellState::openPath(const QString &path)
{
    if (!path.isEmpty())
        (void)m_controller->openAll({path});
}

void ShellState::openList(const QStringList &paths)
{
    if (!paths.isEmpty())
        (void)m_controller->openAll(paths);
}

// --- drops -----------------------------------------------------------------------------------------

ShellState::DropAction ShellState::dropAction(const QStringList &paths, bool hasMedia, bool shift)
{
    if (hasMedia && paths.size() == 1 && library::isSubtitlePath(paths.first()))
        return DropAction::LoadSubtitle;
    return shift ? DropAction::Append : DropAction::Open;
}

void ShellState::drop(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    setDragOver(false);
    (void)dropAsync(paths);
}

QFuture<void> ShellState::dropAsync(const QStringList &paths)
{
    setDragOver(false);
    if (paths.isEmpty())
        return futures::ready();
    switch (dropAction(paths, hasMedia(), m_shiftHeld())) {
    case DropAction::LoadSubtitle:
        showToast(i18n::tr(QStringLiteral("Sous-titres chargés"), QStringLiteral("Subtitles loaded")));
        return m_controller->loadSubtitle(paths.first());
    case DropAction::Append:
        return m_controller->openAll(paths, true);
    case DropAction::Open:
        break;
    }
    return m_controller->openAll(paths);
}

// --- forwarded launches ------------------------------------------------------------------------------

void ShellState::onOpenedFiles(const QStringList &args)
{
    if (m_controller)
        m_forwarded->deliver(args);
}

void ShellState::onBatch(const QStringList &paths, bool add)
{
    const ForwardedLaunches::Context context{!m_initialPaths.isEmpty(), hasMedia(), m_created.elapsed()};
    switch (ForwardedLaunches::route(paths, add, context)) {
    case ForwardedLaunches::Route::Merge:
        (void)m_controller->mergeSorted(paths);
        return;
    case ForwardedLaunches::Route::Append:
        (void)m_controller->openAll(paths, true);
        showToast(ForwardedLaunches::addedText(paths.size()));
        return;
    case ForwardedLaunches::Route::Replace:
        (void)m_controller->openAll(paths);
        return;
    }
}

// --- close ---------------------------------------------------------------------------------------------

void ShellState::onWindowClose()
{
    if (m_closing)
        return;
    m_closing = true;
    m_toast->dismiss();
    std::exception_ptr failure;
    try {
        m_controller->saveNow();
    } catch (...) {
        failure = std::current_exception();
    }
    // Queued: the request arrives while the window handles its close event, and a nested close
    // would be ignored.
    if (m_window)
        QMetaObject::invokeMethod(m_window.data(), &WindowService::destroy, Qt::QueuedConnection);
    // The window goes regardless; the failure is only reported.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            qCWarning(lcShell) << "saving at close failed:" << e.what();
        } catch (...) {
            qCWarning(lcShell) << "saving at close failed";
        }
    }
}
