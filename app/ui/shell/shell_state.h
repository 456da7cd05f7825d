#pragma once

#include "main.h"
#include "shell_dialogs.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "dialog_bridge.h"
#include "open_commands.h"
#include "player_controller.h"
#include "playlist_card_actions.h"
#include "toast_model.h"

class ClipboardText;
class ForwardedLaunches;
class MediaControls;
class ShellDialogs;
class WindowService;

// The state behind the one screen under the application root: it owns the window's play queue
// controller, brings media in (start-up paths, drops, launches forwarded by later starts; the
// screens' open commands through its OpenCommands), shows the short notices, and saves everything
// when the window closes. The QML `Shell` lays the screens out from it; every decision is taken here.
class KAVRO_APP_EXPORT ShellState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QStringList initialPaths READ initialPaths WRITE setInitialPaths NOTIFY initialPathsChanged)
    Q_PROPERTY(PlayerController *controller READ controller CONSTANT)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY hasMediaChanged)
    Q_PROPERTY(bool dragOver READ dragOver WRITE setDragOver NOTIFY dragOverChanged)
    Q_PROPERTY(ToastModel *toast READ toast CONSTANT)
    Q_PROPERTY(DialogBridge *dialogs READ dialogBridge CONSTANT)
    Q_PROPERTY(OpenCommands *commands READ commands CONSTANT)
    Q_PROPERTY(PlaylistCardActions *playlistActions READ playlistActions CONSTANT)

public:
    // What a drop does.
    enum class DropAction { LoadSubtitle, Open, Append };

    // Makes the window's controller; tests put one with a silent audio output in place.
    using ControllerFactory = std::function<PlayerController *(QObject *parent)>;
    static void setControllerFactory(ControllerFactory factory);

    explicit ShellState(QObject *parent = nullptr);
    ~ShellState() override;

    // Seams for tests; the defaults are the QML dialogs, the system clipboard, the keyboard state
    // and the window service of the running window. Set them before start().
    void setDialogs(ShellDialogs *dialogs);
    void setClipboard(ClipboardText *clipboard);
    void setShiftHeld(std::function<bool()> shiftHeld);
    void setWindowService(WindowService *window);

    QStringList initialPaths() const { return m_initialPaths; }
    void setInitialPaths(const QStringList &paths);
    PlayerController *controller() const { return m_controller; }
    bool hasMedia() const;
    bool dragOver() const { return m_dragOver; }
    void setDragOver(bool on);
    ToastModel *toast() const { return m_toast; }
    DialogBridge *dialogBridge() const { return m_bridge; }
    OpenCommands *commands() const { return m_commands; }
    PlaylistCardActions *playlistActions() const { return m_playlistActions; }
    ForwardedLaunches *forwarded() const { return m_forwarded; }
    // The system's media controls (MPRIS, the taskbar button); null before start().
    MediaControls *mediaControls() const { return m_mediaControls; }
    // False once the window is closing or closed: no dialog or notice is shown any more.
    bool isShown() const { return !m_closing; }

    // Runs once: prevent-close on the window, the start-up paths opened. QML calls it when the
    // component is complete.
    void start();

    QFuture<void> dropAsync(const QStringList &paths);

    // Asks the screen to show the settings dialog.
    Q_INVOKABLE void settings();
    Q_INVOKABLE void showToast(const QString &text);
    // The drop target's drop: local file URLs in the order of the drop.
    Q_INVOKABLE void drop(const QList<QUrl> &urls);
    // The command lines that later launches forward to this instance.
    Q_INVOKABLE void onOpenedFiles(const QStringList &args);
    // The window's close request: saves everything, then destroys the window.
    Q_INVOKABLE void onWindowClose();

    // Rules, public for tests.
    static DropAction dropAction(const QStringList &paths, bool hasMedia, bool shift);

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void initialPathsChanged();
    void hasMediaChanged();
    void dragOverChanged();
    void settingsRequested();

private:
    void onBatch(const QStringList &paths, bool add);
    void startMediaControls();
    void dispose();

    PlayerController *m_controller = nullptr;
    ToastModel *m_toast = nullptr;
    DialogBridge *m_bridge = nullptr;
    OpenCommands *m_commands = nullptr;
    PlaylistCardActions *m_playlistActions = nullptr;
    ForwardedLaunches *m_forwarded = nullptr;
    MediaControls *m_mediaControls = nullptr;
    std::function<bool()> m_shiftHeld;
    QPointer<WindowService> m_window;
    QStringList m_initialPaths;
    QElapsedTimer m_created;
    // Since the last forwarded batch of plain files that opened a new queue: the rest of that
    // selection may still be arriving.
    QElapsedTimer m_selectionOpened;
    bool m_dragOver = false;
    bool m_started = false;
    bool m_closing = false;
    bool m_lastHasMedia = false;
};
