#include "shell_state.h"

#include "futures.h"

#include "dialog_bridge.h"
#include "forwarded_launches.h"
#include "library.h"
#include "media_controls.h"
#include "native.h"
#include "player_controller.h"
#include "settings.h"
#include "toast_model.h"
#include "window_control.h"
#include "window_service.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcShell, "kavro.shell")

namespace {

// A function-local static is built on first use, so a factory can be installed before any shell
// exists. It is read in the ShellState constructor; a later change affects only shells made
// afterwards.
ShellState::ControllerFactory &controllerFactory()
{
    static ShellState::ControllerFactory factory;
    return factory;
}

PlayerController *makeController(QObject *parent)
{
    // An empty function counts as no factory, so setting one restores the default controller.
    if (const auto &factory = controllerFactory())
        return factory(parent);
    return new PlayerController(parent);
}

} // namespace

ShellState::ShellState(QObject *parent)
    : QObject(parent), m_controller(makeController(this)), m_toast(new ToastModel(this)),
      m_bridge(new DialogBridge(this)), m_commands(new OpenCommands(m_controller, this)),
      m_playlistActions(new PlaylistCardActions(m_controller, this)),
      m_forwarded(new ForwardedLaunches(this)),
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
    connect(m_controller, &PlayerController::notice, this, &ShellState::showToast);
    m_commands->setDialogs(m_bridge);
    m_commands->setShownCheck([this] { return isShown(); });
    connect(m_commands, &OpenCommands::toastRequested, this, &ShellState::showToast);
    m_playlistActions->setDialogs(m_bridge);
    m_playlistActions->setShownCheck([this] { return isShown(); });
    connect(m_playlistActions, &PlaylistCardActions::toastRequested, this, &ShellState::showToast);
}

void ShellState::setControllerFactory(ControllerFactory factory)
{
    controllerFactory() = std::move(factory);
}

ShellState::~ShellState()
{
    // Runs while the child objects still exist: QObject deletes them later, in its own destructor.
    dispose();
}

void ShellState::setDialogs(ShellDialogs *dialogs)
{
    // Null brings back the built-in bridge. Both command objects are switched together so that
    // they ask through the same dialogs.
    m_commands->setDialogs(dialogs ? dialogs : m_bridge);
    m_playlistActions->setDialogs(dialogs ? dialogs : m_bridge);
}

void ShellState::setClipboard(ClipboardText *clipboard)
{
    m_commands->setClipboard(clipboard);
}

void ShellState::setShiftHeld(std::function<bool()> shiftHeld)
{
    // An empty function is ignored and the current check stays, so dropAsync() can call it without
    // a test.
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
    startMediaControls();

    // Later starts of the program hand their command lines to this window; what they sent before
    // the window was ready comes back once, here, and goes the same way.
    QPointer<ShellState> self(this);
    const QStringList queued = listenForOpenedFiles([self](const QStringList &items) {
        if (self)
            self->onOpenedFiles(items);
    });
    onOpenedFiles(queued);
}

void ShellState::startMediaControls()
{
    // The desktop's widgets and the taskbar button drive the same controller; raising and closing
    // go through the window service, so a remote Quit saves like the close button.
    QPointer<WindowService> window = m_window;
    MediaControls::WindowActions actions{
        .raise =
            [window] {
                if (!window)
                    return;
                if (window->isMinimized())
                    window->restore();
                window->show();
                window->focus();
            },
        .quit =
            [window] {
                if (window)
                    window->close();
            },
    };
    auto *control = qobject_cast<WindowControl *>(m_window.data());
    m_mediaControls = new MediaControls(m_controller, createMediaControlsBackend(control ? control->window() : nullptr),
                                        std::move(actions), this);
}

void ShellState::dispose()
{
    // The desktop sees the player go with its window.
    delete std::exchange(m_mediaControls, nullptr);
    if (!m_controller)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_forwarded->cancel();
    m_controller->dispose();
}

// --- settings and notices ---------------------------------------------------------------------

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

// --- drops -----------------------------------------------------------------------------------------

ShellState::DropAction ShellState::dropAction(const QStringList &paths, bool hasMedia, bool shift)
{
    // Shift has no say for a lone subtitle file while something plays. Two subtitle files, or one
    // with nothing playing, follow the Shift rule below like other files.
    if (hasMedia && paths.size() == 1 && library::isSubtitlePath(paths.first()))
        return DropAction::LoadSubtitle;
    return shift ? DropAction::Append : DropAction::Open;
}

void ShellState::drop(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // URLs that are not local files are skipped; if none is left, dropAsync() gets an empty
        // list and does nothing.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    setDragOver(false);
    (void)dropAsync(paths);
}

QFuture<void> ShellState::dropAsync(const QStringList &paths)
{
    // Repeated for callers that come here directly; after drop() it changes nothing and emits
    // nothing.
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
    ForwardedLaunches::Context context{!m_initialPaths.isEmpty(), hasMedia(), m_created.elapsed()};
    // A large selection opened from the file manager while the player runs can arrive in more than
    // one batch (one process per file, a busy machine): what follows it shortly joins its queue as
    // files following a start with files do, instead of replacing it and losing the first part.
    // An explicit "--add" keeps its own meaning.
    if (!add && m_selectionOpened.isValid() && m_selectionOpened.elapsed() < ForwardedLaunches::mergeWindowMs) {
        context.startedWithPaths = true;
        context.msSinceStart = m_selectionOpened.elapsed();
    }
    m_selectionOpened.invalidate();
    switch (ForwardedLaunches::route(paths, add, context)) {
    case ForwardedLaunches::Route::Merge:
        (void)m_controller->mergeSorted(paths);
        return;
    case ForwardedLaunches::Route::Append:
        // The notice first: what the queue leaves out (a name too long) is then said over it.
        showToast(ForwardedLaunches::addedText(paths.size()));
        (void)m_controller->openAll(paths, true);
        return;
    case ForwardedLaunches::Route::Replace:
        (void)m_controller->openAll(paths);
        if (std::all_of(paths.begin(), paths.end(), &ForwardedLaunches::isPlainFile))
            m_selectionOpened.start();
        return;
    }
}

// --- close ---------------------------------------------------------------------------------------------

void ShellState::onWindowClose()
{
    if (m_closing)
        return;
    m_closing = true;
    // Before anything else: a start that arrives while this window saves and goes becomes the
    // next player with its files, instead of handing them to this one.
    refuseHandOffs();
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
