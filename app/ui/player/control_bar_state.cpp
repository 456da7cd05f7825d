/*
 * Gives QML the control bar's state by reading the view, its controller and its player afresh on
 * each call, and leaves the wording to the controlbar functions. Nothing read is cached; the class
 * only holds the view and the controller it is connected to. Signals from below are regrouped into
 * four notifications, so QML re-reads just the group that changed. Actions go the other way, to
 * the view or the controller, and those that find neither do nothing.
 */
#include "control_bar_state.h"

#include "control_bar_rules.h"
#include "controls_visibility.h"
#include "player_controller.h"
#include "player_view_state.h"
#include "seek_bar_rules.h"
#include "settings.h"

#include <algorithm>

ControlBarState::ControlBarState(QObject *parent) : QObject(parent)
{
    // Every text follows the language.
    connect(Settings::instance(), &Settings::changed, this, &ControlBarState::emitAll);
}

void ControlBarState::setView(PlayerViewState *view)
{
    // Setting the same view again must stop here, or each signal would be connected a second time.
    if (view == m_view)
        return;
    // A view that has been destroyed reads as null here, and its connections went with it.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &PlayerViewState::controllerChanged, this, &ControlBarState::connectView);
        connect(view, &PlayerViewState::windowModeChanged, this, &ControlBarState::changed);
        connect(view, &PlayerViewState::fitChanged, this, &ControlBarState::changed);
    }
    // Called for a null view too: this drops the connections to the former controller and makes
    // QML read the default values.
    connectView();
    emit viewChanged();
}

// Runs when the view is set and whenever the view's controller changes. The former controller is
// remembered in its own member because controller() already returns the new one by then.
void ControlBarState::connectView()
{
    if (m_connectedController) {
        disconnect(m_connectedController, nullptr, this, nullptr);
        // The player is a sender of its own, so it has to be disconnected separately from its
        // controller.
        disconnect(m_connectedController->player(), nullptr, this, nullptr);
    }
    m_connectedController = controller();
    if (PlayerController *c = m_connectedController) {
        MediaPlayerBase *p = c->player();
        // hasNext and the queue panel's flag.
        connect(c, &PlayerController::changed, this, &ControlBarState::changed);
        connect(p, &MediaPlayerBase::playingChanged, this, &ControlBarState::changed);
        connect(p, &MediaPlayerBase::volumeChanged, this, &ControlBarState::changed);
        // Position changes come often during playback; they are tied to the time text alone so
        // that menus and icons are not rebuilt each time.
        connect(p, &MediaPlayerBase::positionChanged, this, &ControlBarState::timeChanged);
        connect(p, &MediaPlayerBase::durationChanged, this, &ControlBarState::timeChanged);
        connect(p, &MediaPlayerBase::rateChanged, this, &ControlBarState::speedChanged);
        connect(p, &MediaPlayerBase::tracksChanged, this, &ControlBarState::tracksChanged);
        connect(p, &MediaPlayerBase::selectedTracksChanged, this, &ControlBarState::tracksChanged);
    }
    emit playerChanged();
    emitAll();
}

// Together these four cover every property except `view` and `player`, which have their own
// signals.
void ControlBarState::emitAll()
{
    emit changed();
    emit timeChanged();
    emit speedChanged();
    emit tracksChanged();
}

// Asks the view each time instead of using m_connectedController, which serves only to undo
// connections.
PlayerController *ControlBarState::controller() const
{
    return m_view ? m_view->controller() : nullptr;
}

MediaPlayerBase *ControlBarState::player() const
{
    PlayerController *c = controller();
    return c ? c->player() : nullptr;
}

bool ControlBarState::playing() const
{
    MediaPlayerBase *p = player();
    return p && p->playing();
}

QString ControlBarState::playIcon() const
{
    return controlbar::playIcon(playing());
}

QString ControlBarState::playTip() const
{
    return controlbar::playTip(playing());
}

bool ControlBarState::nextEnabled() const
{
    PlayerController *c = controller();
    return c && c->hasNext();
}

// Kept within 0 to 100 whatever the player reports: 130 reads as 100. The icon and the mute
// tooltip are derived from this value, so they follow the same limits.
double ControlBarState::volume() const
{
    MediaPlayerBase *p = player();
    return p ? std::clamp(p->volume(), 0.0, 100.0) : 0.0;
}

QString ControlBarState::volumeIcon() const
{
    return controlbar::volumeIcon(volume());
}

QString ControlBarState::muteTip() const
{
    return controlbar::muteTip(volume());
}

QString ControlBarState::fitIcon() const
{
    // Without a view, 0 gives the icon for fit, the same default as in fitTip().
    return controlbar::fitIcon(m_view ? m_view->fit() : 0);
}

QString ControlBarState::fitTip() const
{
    return controlbar::fitTip(m_view ? m_view->fit() : 0);
}

bool ControlBarState::onTop() const
{
    return m_view && m_view->onTop();
}

bool ControlBarState::queueOpen() const
{
    PlayerController *c = controller();
    return c && c->showQueue();
}

bool ControlBarState::fullScreen() const
{
    return m_view && m_view->fullScreen();
}

QString ControlBarState::fullScreenIcon() const
{
    return controlbar::fullScreenIcon(fullScreen());
}

QString ControlBarState::fullScreenTip() const
{
    return controlbar::fullScreenTip(fullScreen());
}

QString ControlBarState::timeText() const
{
    // Without a player the zero duration counts as unknown, so the position stands alone.
    MediaPlayerBase *p = player();
    if (!p)
        return controlbar::timeText(0, 0);
    return controlbar::timeText(seekbar::wholeMs(p->position()), seekbar::wholeMs(p->duration()));
}

QString ControlBarState::speedText() const
{
    MediaPlayerBase *p = player();
    return controlbar::speedPillText(p ? p->rate() : 1.0);
}

bool ControlBarState::speedHighlighted() const
{
    MediaPlayerBase *p = player();
    return controlbar::speedHighlighted(p ? p->rate() : 1.0);
}

QVariantList ControlBarState::speedEntries() const
{
    MediaPlayerBase *p = player();
    return controlbar::speedEntries(p ? p->rate() : 1.0);
}

bool ControlBarState::subtitlesOn() const
{
    MediaPlayerBase *p = player();
    return p && controlbar::subtitlesOn(p->subtitleTrack());
}

// Without a player the menu still has its two fixed entries: Off, ticked because an empty
// selection is not a real track, and the one that adds a file.
QVariantList ControlBarState::subtitleEntries() const
{
    MediaPlayerBase *p = player();
    return p ? controlbar::subtitleEntries(p->subtitleTracks(), p->subtitleTrack())
             : controlbar::subtitleEntries({}, {});
}

bool ControlBarState::audioMenuShown() const
{
    MediaPlayerBase *p = player();
    return p && controlbar::audioMenuShown(p->audioTracks());
}

// Has no fixed entries, so the list is empty without a player.
QVariantList ControlBarState::audioEntries() const
{
    MediaPlayerBase *p = player();
    return p ? controlbar::audioEntries(p->audioTracks(), p->audioTrack()) : QVariantList();
}

void ControlBarState::previous()
{
    if (PlayerController *c = controller())
        c->previous();
}

void ControlBarState::togglePlay()
{
    if (PlayerController *c = controller())
        c->togglePlay();
}

void ControlBarState::next()
{
    // hasNext() is tested here as well as in nextEnabled(), so a call that does not come from the
    // enabled button is ignored too.
    PlayerController *c = controller();
    if (c && c->hasNext())
        c->next();
}

void ControlBarState::seekBack()
{
    if (PlayerController *c = controller())
        c->seekBy(-10);
}

void ControlBarState::seekForward()
{
    if (PlayerController *c = controller())
        c->seekBy(10);
}

void ControlBarState::toggleMute()
{
    if (PlayerController *c = controller())
        c->toggleMute();
}

void ControlBarState::setVolume(double volume)
{
    // Limited in the same way as the value read back by volume(): 104 is passed on as 100, and -3
    // as 0.
    if (PlayerController *c = controller())
        c->setVolume(std::clamp(volume, 0.0, 100.0));
}

// Goes through the view, not the controller as the volume does, because the view's actions show
// the on-screen display.
void ControlBarState::chooseSpeed(double speed)
{
    if (m_view)
        m_view->setSpeed(speed);
}

void ControlBarState::chooseSubtitle(const QString &value)
{
    if (value == controlbar::subtitleFile) {
        if (m_view)
            emit m_view->loadSubtitleRequested();
        // Returns even without a view, so that "file" never reaches the player as a track id.
        return;
    }
    // "no" needs no case of its own: it is passed on like a track id, and the player takes it as
    // subtitles off.
    if (MediaPlayerBase *p = player())
        p->selectSubtitleTrack(value);
}

void ControlBarState::chooseAudio(const QString &id)
{
    if (MediaPlayerBase *p = player())
        p->selectAudioTrack(id);
}

void ControlBarState::snapshot()
{
    if (m_view)
        m_view->screenshot();
}

void ControlBarState::cycleFit()
{
    if (m_view)
        m_view->cycleFit();
}

void ControlBarState::toggleOnTop()
{
    if (m_view)
        m_view->toggleOnTop();
}

void ControlBarState::toggleQueue()
{
    if (PlayerController *c = controller())
        c->toggleQueue();
}

void ControlBarState::toggleFullScreen()
{
    if (m_view)
        m_view->toggleFullScreen();
}

// The bar only reports whether a menu is open; the view's controls() object holds that state along
// with the pointer's and decides on visibility.
void ControlBarState::setMenuOpen(bool open)
{
    if (m_view)
        m_view->controls()->setMenuOpen(open);
}

void ControlBarState::setPointerOnControls(bool on)
{
    if (m_view)
        m_view->controls()->setPointerOnControls(on);
}
