/*
 * Carries out what the user asks of the player view and keeps what the view displays in step with
 * the controller. Keys become commands that run dispatches; clicks, the wheel and direct calls
 * reach the same methods. These act on the controller or its player, or on the window, and many
 * then put a short text and icon on the on-screen display. In the other direction, signals of the
 * controller and player lead to onController and updateOverlays, which recompute the title and
 * overlays. A controller has to be set before playback commands have an effect.
 */
#include "player_view_state.h"

#include "controls_visibility.h"
#include "icons.h"
#include "library.h"
#include "osd_model.h"
#include "player_controller.h"
#include "player_text.h"
#include "seek_bar_rules.h"
#include "settings.h"
#include "window_service.h"

#include <QGuiApplication>

#include <algorithm>

using playerkeys::Action;

// The display and the controls' visibility are children of this object, so they live exactly as
// long as it does.
PlayerViewState::PlayerViewState(QObject *parent)
    : QObject(parent), m_osd(new OsdModel(this)), m_controls(new ControlsVisibility(this))
{
    m_tapTimer.setSingleShot(true);
    // A coarse timer may be off by some percent, which would blur the 300 ms limit between one
    // double click and two single clicks.
    m_tapTimer.setTimerType(Qt::PreciseTimer);
    m_tapTimer.setInterval(doubleClickMs);
    // The system suspends or hides the application: playback pauses and stays paused.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The controller is looked up when the state changes, not now: none is set yet, and it may
        // be replaced later.
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if ((state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) && m_controller)
                m_controller->player()->pause();
        });
    }
    m_controls->poke();
}

PlayerViewState::~PlayerViewState()
{
    // Undoes only the modes this view switched on, so a window it never changed keeps its own. The
    // window may already be gone.
    if (WindowService *w = window()) {
        if (m_fullScreen)
            w->setFullScreen(false);
        if (m_onTop)
            w->setAlwaysOnTop(false);
        w->setTitle(WindowService::AppTitle);
    }
}

QString PlayerViewState::windowTitleFor(const QString &current)
{
    if (current.isEmpty())
        return WindowService::AppTitle;
    return library::titleOf(current) + QStringLiteral(" - ") + WindowService::AppTitle;
}

void PlayerViewState::setController(PlayerController *controller)
{
    if (controller == m_controller)
        return;
    // The old player is disconnected as well as the old controller; otherwise its signals would go
    // on driving this view's controls and overlays.
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        disconnect(m_controller->player(), nullptr, this, nullptr);
    }
    m_controller = controller;
    if (controller) {
        // Every change of the controller may change the current item, and with it the window's name.
        connect(controller, &PlayerController::changed, this, &PlayerViewState::onController);
        MediaPlayerBase *player = controller->player();
        connect(player, &MediaPlayerBase::playingChanged, this, [this](bool playing) {
            m_controls->setPlaying(playing);
            updateOverlays();
        });
        connect(player, &MediaPlayerBase::bufferingChanged, this, &PlayerViewState::updateOverlays);
        connect(player, &MediaPlayerBase::durationChanged, this, &PlayerViewState::updateOverlays);
        connect(player, &MediaPlayerBase::videoSizeChanged, this, &PlayerViewState::updateOverlays);
        // The signal reports changes only, so a player that is already playing has to be read once
        // here.
        m_controls->setPlaying(player->playing());
    }
    emit controllerChanged();
    onController();
    m_controls->poke();
}

void PlayerViewState::setWindow(WindowService *window)
{
    m_window = window;
    // Remembers that a window was given even after that window is destroyed. window() then returns
    // null instead of falling back to the current one; passing null here restores the fallback.
    m_ownWindow = window != nullptr;
    onController();
}

WindowService *PlayerViewState::window() const
{
    return m_ownWindow ? m_window.data() : WindowService::current();
}

// The index counts from 0, so index 2 in a queue of 12 reads "3 / 12". It has no signal of its own
// and relies on onController emitting titleChanged at every controller change.
QString PlayerViewState::queuePosition() const
{
    if (!m_controller || m_controller->queue().size() < 2 || !m_controller->hasMedia())
        return {};
    return QString::number(m_controller->index() + 1) + QStringLiteral(" / ") +
           QString::number(m_controller->queue().size());
}

bool PlayerViewState::key(int key, int modifiers, bool autoRepeat)
{
    // Comes before the lookup, so a key without a command also brings the controls back.
    poke();
    const auto command = playerkeys::commandFor(key, Qt::KeyboardModifiers(modifiers), autoRepeat);
    if (!command)
        return false;
    run(*command);
    return true;
}

// Without a controller nothing runs, not even the window and help commands, though key still
// reports the press as handled.
void PlayerViewState::run(const playerkeys::Command &command)
{
    if (!m_controller)
        return;
    PlayerController *c = m_controller;
    switch (command.action) {
    case Action::SeekBy:
        seekBy(command.amount);
        break;
    case Action::VolumeBy:
        volumeBy(command.amount);
        break;
    case Action::TogglePlay:
        c->togglePlay();
        break;
    case Action::ToggleFullScreen:
        toggleFullScreen();
        break;
    case Action::LeaveFullScreen:
        // The help is closed first: a panel over the picture goes before the window mode.
        if (m_helpShown)
            setHelpShown(false);
        else if (m_fullScreen)
            toggleFullScreen();
        break;
    case Action::ToggleMute: {
        // The outcome follows from the volume before the toggle: the player reports the new one later.
        const bool cut = c->player()->volume() > 0;
        c->toggleMute();
        m_osd->show(playertext::muteText(cut), cut ? Icons::volumeOff() : Icons::volumeUp());
        break;
    }
    case Action::Next:
        c->next();
        break;
    case Action::Previous:
        c->previous();
        break;
    case Action::OpenFiles:
        emit openFilesRequested();
        break;
    case Action::OpenLink:
        emit openLinkRequested();
        break;
    case Action::SaveQueue:
        emit saveQueueRequested();
        break;
    case Action::Screenshot:
        screenshot();
        break;
    case Action::ToggleOnTop:
        toggleOnTop();
        break;
    case Action::CycleFit:
        cycleFit();
        break;
    case Action::ToggleQueue:
        c->toggleQueue();
        break;
    case Action::Slower:
        // Steps from the player's actual rate, not a remembered one, so a speed set elsewhere is
        // taken into account.
        setSpeed(playertext::slower(c->player()->rate()));
        break;
    case Action::Faster:
        setSpeed(playertext::faster(c->player()->rate()));
        break;
    case Action::NormalSpeed:
        setSpeed(1.0);
        break;
    case Action::SeekToStart:
        c->player()->seek(0);
        break;
    case Action::Stop:
        c->stop();
        break;
    case Action::NextChapter:
        nextChapter();
        break;
    case Action::PreviousChapter:
        previousChapter();
        break;
    case Action::ToggleLoop:
        toggleLoop();
        break;
    case Action::FrameStep:
        stepFrame(command.amount);
        break;
    case Action::SubtitleDelayBy:
        subtitleDelayBy(command.amount);
        break;
    case Action::AudioDelayBy:
        audioDelayBy(command.amount);
        break;
    case Action::JumpToTenth:
        jumpToTenth(command.amount);
        break;
    case Action::ToggleHelp:
        setHelpShown(!m_helpShown);
        break;
    }
}

void PlayerViewState::tap()
{
    if (!m_controller)
        return;
    // The first click acts at once instead of waiting to see whether a second follows. The timer
    // has no handler: it only marks the 300 ms in which the next click counts as the second.
    if (!m_tapTimer.isActive()) {
        m_controller->togglePlay();
        m_tapTimer.start();
        return;
    }
    // A double click: the first click's toggle is undone, full screen toggles.
    m_tapTimer.stop();
    // Stopping the timer before this makes a third quick click start a new pair.
    m_controller->togglePlay();
    toggleFullScreen();
}

// Only the sign of the delta matters: each event moves the volume by 5 points, however far the
// wheel turned.
void PlayerViewState::wheel(int deltaY)
{
    // Qt reports a wheel turned away from the user as a positive delta.
    volumeBy(deltaY > 0 ? 5 : -5);
}

void PlayerViewState::poke()
{
    m_controls->poke();
}

void PlayerViewState::seekBy(int seconds)
{
    if (!m_controller)
        return;
    m_controller->seekBy(seconds);
    m_osd->show(playertext::seekText(seconds), playertext::seekIcon(seconds));
}

void PlayerViewState::volumeBy(double points)
{
    if (!m_controller)
        return;
    // The limited value is both set and shown: from 98, a step of +5 gives 100 and displays "100
    // %".
    const double v = std::clamp(m_controller->player()->volume() + points, 0.0, 100.0);
    m_controller->setVolume(v);
    m_osd->show(playertext::volumeText(v), playertext::volumeIcon(v));
}

void PlayerViewState::setSpeed(double speed)
{
    if (!m_controller)
        return;
    m_controller->player()->setRate(speed);
    m_osd->show(playertext::speedText(speed), Icons::speed());
}

void PlayerViewState::toggleFullScreen()
{
    // The flag is the view's own record and flips even when there is no window; the window's mode
    // is not read back.
    m_fullScreen = !m_fullScreen;
    if (WindowService *w = window())
        w->setFullScreen(m_fullScreen);
    emit windowModeChanged();
}

void PlayerViewState::toggleOnTop()
{
    m_onTop = !m_onTop;
    if (WindowService *w = window())
        w->setAlwaysOnTop(m_onTop);
    emit windowModeChanged();
    m_osd->show(playertext::onTopText(m_onTop), Icons::pushPin());
}

void PlayerViewState::cycleFit()
{
    // Cycles 0, 1, 2 and back to 0, the numbers fitName expects.
    m_fit = (m_fit + 1) % 3;
    emit fitChanged();
    m_osd->show(playertext::fitName(m_fit), Icons::aspectRatio());
}

void PlayerViewState::screenshot()
{
    if (!m_controller)
        return;
    // The result comes later, when the view may be gone, so the continuation checks this pointer
    // before emitting. An empty path means there was no picture.
    QPointer<PlayerViewState> self(this);
    m_controller->screenshot().then(this, [self](const QString &path) {
        if (!self)
            return;
        emit self->noticeRequested(
            path.isEmpty() ? i18n::tr(QStringLiteral("Aucune image à capturer"), QStringLiteral("No picture to capture"))
                           : i18n::tr(QStringLiteral("Capture enregistrée dans Images\\KAVRO PLAYER"),
                                      QStringLiteral("Snapshot saved to Pictures\\KAVRO PLAYER")));
    });
}

void PlayerViewState::home()
{
    if (m_controller)
        m_controller->stop();
}

void PlayerViewState::setHelpShown(bool shown)
{
    // Stops a repeated value from emitting the change signal again.
    if (shown == m_helpShown)
        return;
    m_helpShown = shown;
    emit helpShownChanged();
}

void PlayerViewState::nextChapter()
{
    if (!m_controller)
        return;
    const int chapter = m_controller->nextChapter();
    // A negative result means no chapter was landed on and shows nothing; 0 is the first chapter
    // and does show.
    if (chapter >= 0)
        m_osd->show(chapters::label(m_controller->player()->chapterList(), chapter), Icons::bookmark());
}

void PlayerViewState::previousChapter()
{
    if (!m_controller)
        return;
    const int chapter = m_controller->previousChapter();
    if (chapter >= 0)
        m_osd->show(chapters::label(m_controller->player()->chapterList(), chapter), Icons::bookmark());
}

void PlayerViewState::toggleLoop()
{
    // Without an item there is nothing to loop, so neither the loop nor the display changes.
    if (!m_controller || !m_controller->hasMedia())
        return;
    m_osd->show(playertext::loopText(m_controller->toggleLoop()), Icons::repeat());
}

void PlayerViewState::stepFrame(int direction)
{
    if (!m_controller)
        return;
    QPointer<PlayerViewState> self(this);
    QPointer<MediaPlayerBase> player(m_controller->player());
    // The position is read in the continuation, because before the step completes it would still
    // be the old frame's time. Both the view and the player may disappear while waiting, so both
    // are checked.
    player->stepFrame(direction > 0).then(this, [self, player, direction] {
        if (self && player)
            self->m_osd->show(playertext::frameTimeText(player->position()),
                              direction > 0 ? Icons::navigateNext() : Icons::navigateBefore());
    });
}

void PlayerViewState::subtitleDelayBy(int ms)
{
    if (!m_controller)
        return;
    // Shows the value the controller returns after the adjustment, not the step: ms is only the
    // change asked for.
    m_osd->show(playertext::subtitleDelayText(m_controller->adjustSubtitleDelay(ms)), Icons::subtitles());
}

void PlayerViewState::audioDelayBy(int ms)
{
    if (!m_controller)
        return;
    m_osd->show(playertext::audioDelayText(m_controller->adjustAudioDelay(ms)), Icons::avTimer());
}

void PlayerViewState::jumpToTenth(int tenth)
{
    if (!m_controller)
        return;
    MediaPlayerBase *p = m_controller->player();
    // Targets are whole milliseconds while the player counts in seconds, hence the divisions by
    // 1000: tenth 3 of a ten-minute item is 180000 ms, a seek to 180.0. No target means no seek
    // and no message.
    const auto target = seekbar::tenthTarget(seekbar::wholeMs(p->duration()), tenth);
    if (!target)
        return;
    // Compared before the seek, since afterwards the position could already be the new one and the
    // direction would be lost.
    const bool back = double(*target) / 1000.0 < p->position();
    p->seek(double(*target) / 1000.0);
    m_osd->show(playertext::jumpText(*target, tenth), back ? Icons::fastRewind() : Icons::fastForward());
}

void PlayerViewState::onController()
{
    const QString current = m_controller ? m_controller->current() : QString();
    const QString title = current.isEmpty() ? QString() : library::titleOf(current);
    // Stored before the signal, so that whoever reads the title in response gets the new one. The
    // signal goes out even for an unchanged title, because the queue position may have changed.
    m_title = title;
    emit titleChanged(); // also the queue position

    if (WindowService *w = window())
        w->setTitle(windowTitleFor(current));
    updateOverlays();
}

// Recomputes both values from scratch at each call, so it can be connected to several signals in
// any order. Without an item the defaults stand: no overlay and no audio picture.
void PlayerViewState::updateOverlays()
{
    centerstate::Overlay overlay = centerstate::Overlay::Nothing;
    bool audio = false;
    if (m_controller && m_controller->hasMedia()) {
        MediaPlayerBase *p = m_controller->player();
        const bool audioItem = library::isAudioPath(m_controller->current());
        overlay = centerstate::overlayFor({.hasError = !m_controller->error().isEmpty(),
                                           .duration = p->duration(),
                                           .buffering = p->buffering(),
                                           .playing = p->playing(),
                                           .audioItem = audioItem});
        audio = centerstate::showsAudioPicture(true, audioItem, p->videoWidth());
    }
    // Several player signals lead here and often change nothing; the signal is emitted only when
    // one of the two values differs.
    if (overlay == m_overlay && audio == m_audioPicture)
        return;
    // Both values are stored before the one signal they share, so a reader never sees a new
    // overlay beside an old audio picture state.
    m_overlay = overlay;
    m_audioPicture = audio;
    emit overlaysChanged();
}
