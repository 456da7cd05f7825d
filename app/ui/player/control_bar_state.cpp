/*
 * Stands between the control bar and the player: it reads the view, its controller and that
 * controller's player, and sends the user's choices back to them. Getters work out their answer on
 * each call, with a neutral value when there is no view or controller, and the signals tell the
 * bar when to ask again. Signals are grouped by how often their source changes, so a moving
 * position refreshes the time without rebuilding the track menus. Playback commands go to the
 * controller or player, while those concerning the window, the picture, the speed or the delays go
 * through the view. Only the connected controller and the last chapter index are remembered
 * between calls, besides the view itself.
 */
#include "control_bar_state.h"

#include "control_bar_rules.h"
#include "controls_visibility.h"
#include "player_controller.h"
#include "player_keys.h"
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
    if (view == m_view)
        return;
    // Drops every connection from the old view at once; otherwise it would go on triggering
    // updates for a view that is no longer the one read.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        connect(view, &PlayerViewState::controllerChanged, this, &ControlBarState::connectView);
        connect(view, &PlayerViewState::windowModeChanged, this, &ControlBarState::changed);
        connect(view, &PlayerViewState::fitChanged, this, &ControlBarState::changed);
    }
    // Runs after m_view is set, because controller() reads it, and also for a null view, so that
    // the previous controller gets disconnected and the bar falls back to its neutral values.
    connectView();
    emit viewChanged();
}

// Called for a new view and again each time the view changes its controller. It first undoes the
// earlier connections, so calling it twice with the same controller does not make each signal
// arrive twice.
void ControlBarState::connectView()
{
    // The remembered pointer is needed here, since controller() may already return the new one.
    // Disconnecting by receiver also removes the lambdas below, as they are connected with this
    // object as context.
    if (m_connectedController) {
        disconnect(m_connectedController, nullptr, this, nullptr);
        disconnect(m_connectedController->player(), nullptr, this, nullptr);
    }
    m_connectedController = controller();
    if (PlayerController *c = m_connectedController) {
        MediaPlayerBase *p = c->player();
        // hasNext and the queue panel's flag.
        connect(c, &PlayerController::changed, this, &ControlBarState::changed);
        connect(p, &MediaPlayerBase::playingChanged, this, &ControlBarState::changed);
        connect(p, &MediaPlayerBase::volumeChanged, this, &ControlBarState::changed);
        connect(p, &MediaPlayerBase::positionChanged, this, &ControlBarState::timeChanged);
        connect(p, &MediaPlayerBase::durationChanged, this, &ControlBarState::timeChanged);
        connect(p, &MediaPlayerBase::rateChanged, this, &ControlBarState::speedChanged);
        connect(p, &MediaPlayerBase::tracksChanged, this, &ControlBarState::tracksChanged);
        connect(p, &MediaPlayerBase::selectedTracksChanged, this, &ControlBarState::tracksChanged);
        // Delays are announced as a track change because the reset entry carries the delay in its
        // text, and the audio menu may appear or vanish with it.
        connect(c, &PlayerController::delaysChanged, this, &ControlBarState::tracksChanged);
        connect(c, &PlayerController::loopChanged, this, &ControlBarState::loopChanged);
        // A new list is announced even if the index stays the same, since titles and times may
        // differ. A position change is announced only when it leads to another chapter.
        connect(p, &MediaPlayerBase::chaptersChanged, this, [this] { updateChapter(true); });
        connect(p, &MediaPlayerBase::positionChanged, this, [this] { updateChapter(false); });
    }
    emit playerChanged();
    emitAll();
}

// Used when anything may have changed, as after a change of language or controller.
// updateChapter(true) sends the chapter signal itself and brings the stored index up to date.
void ControlBarState::emitAll()
{
    emit changed();
    emit timeChanged();
    emit speedChanged();
    emit tracksChanged();
    updateChapter(true);
    emit loopChanged();
}

// The position changes often while playing, so the last index is kept to compare with: going from
// chapter 1 to 1 emits nothing, from 1 to 2 emits once. Without a player the index is -1.
void ControlBarState::updateChapter(bool listChanged)
{
    MediaPlayerBase *p = player();
    const int chapter = p ? chapters::indexAt(p->chapterList(), p->position()) : -1;
    if (chapter == m_chapter && !listChanged)
        return;
    m_chapter = chapter;
    emit chaptersChanged();
}

// Asked from the view on each call, so a getter does not depend on connectView having run first.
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

// Keeps the slider within its range: a player volume of 130 reads as 100. Without a player it is
// 0, which gives the muted icon and the unmute tooltip.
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
    // Without a view, 0 selects the default case, the plain fit.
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
    MediaPlayerBase *p = player();
    if (!p)
        return controlbar::timeText(0, 0);
    // Both values are turned into whole milliseconds before formatting. Without a player the text
    // is the zero position alone, as a duration of 0 counts as unknown.
    return controlbar::timeText(seekbar::wholeMs(p->position()), seekbar::wholeMs(p->duration()));
}

QString ControlBarState::speedText() const
{
    MediaPlayerBase *p = player();
    // Without a player the rate counts as 1, here and in the two getters below, so the button is
    // not highlighted and the normal speed is ticked.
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

QVariantList ControlBarState::subtitleEntries() const
{
    MediaPlayerBase *p = player();
    // Without a player the menu still has its off and add-file entries, but no delay entries,
    // since there is no controller to read a delay from.
    if (!p)
        return controlbar::subtitleEntries({}, {});
    // The controller needs no check of its own here: player() got the player from it, so it is not
    // null.
    return controlbar::subtitleEntries(p->subtitleTracks(), p->subtitleTrack()) +
           controlbar::delayEntries(controlbar::DelayOf::Subtitles, controller()->subtitleDelay());
}

bool ControlBarState::audioMenuShown() const
{
    MediaPlayerBase *p = player();
    return p && controlbar::audioMenuShown(p->audioTracks(), controller()->audioDelay());
}

QVariantList ControlBarState::audioEntries() const
{
    MediaPlayerBase *p = player();
    if (!p)
        return {};
    return controlbar::audioEntries(p->audioTracks(), p->audioTrack()) +
           controlbar::delayEntries(controlbar::DelayOf::Sound, controller()->audioDelay());
}

bool ControlBarState::chaptersShown() const
{
    MediaPlayerBase *p = player();
    return p && !p->chapterList().isEmpty();
}

QVariantList ControlBarState::chapterEntries() const
{
    MediaPlayerBase *p = player();
    if (!p)
        return {};
    // The index is worked out again from the current position instead of taken from m_chapter, so
    // the tick is right even if the menu is built before the next update.
    return controlbar::chapterEntries(p->chapterList(), chapters::indexAt(p->chapterList(), p->position()));
}

QString ControlBarState::chaptersTip() const
{
    return i18n::tr(QStringLiteral("Chapitres"), QStringLiteral("Chapters"));
}

double ControlBarState::loopStart() const
{
    PlayerController *c = controller();
    // -1 stands for no loop point when there is no controller.
    return c ? c->loopStart() : -1;
}

double ControlBarState::loopEnd() const
{
    PlayerController *c = controller();
    return c ? c->loopEnd() : -1;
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

// Tests the same condition as nextEnabled, so a call that arrives while the button is disabled
// does nothing.
void ControlBarState::next()
{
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

// Limits the request to the range that volume() reports, so 120 is sent as 100.
void ControlBarState::setVolume(double volume)
{
    if (PlayerController *c = controller())
        c->setVolume(std::clamp(volume, 0.0, 100.0));
}

void ControlBarState::chooseSpeed(double speed)
{
    if (m_view)
        m_view->setSpeed(speed);
}

// The menu mixes commands and track ids in one value, so the commands are sorted out first. What
// remains is a track id or "no", which goes to the player as the choice to switch subtitles off.
void ControlBarState::chooseSubtitle(const QString &value)
{
    if (value == controlbar::subtitleFile) {
        if (m_view)
            emit m_view->loadSubtitleRequested();
        // Returns even without a view, so "file" is not passed on as a track id.
        return;
    }
    if (chooseDelay(controlbar::DelayOf::Subtitles, value))
        return;
    if (MediaPlayerBase *p = player())
        p->selectSubtitleTrack(value);
}

void ControlBarState::chooseAudio(const QString &id)
{
    if (chooseDelay(controlbar::DelayOf::Sound, id))
        return;
    if (MediaPlayerBase *p = player())
        p->selectAudioTrack(id);
}

// Tells whether the value was a delay entry, not whether a delay was changed. It returns true
// without a view or controller as well, which keeps the callers from selecting a track called
// "delay+".
bool ControlBarState::chooseDelay(controlbar::DelayOf of, const QString &value)
{
    if (value != controlbar::delayEarlier && value != controlbar::delayLater && value != controlbar::delayReset)
        return false;
    PlayerController *c = controller();
    if (!m_view || !c)
        return true;
    const bool subs = of == controlbar::DelayOf::Subtitles;
    const int now = subs ? c->subtitleDelay() : c->audioDelay();
    // All three entries become a relative step. A reset is the opposite of the current delay: at
    // 300 ms the step is -300, at -200 it is 200, and at 0 it is 0.
    const int delta = value == controlbar::delayEarlier ? -playerkeys::delayStepMs
                      : value == controlbar::delayLater ? playerkeys::delayStepMs
                                                        : -now;
    // Through the view, which shows the new delay like the keys do.
    if (subs)
        m_view->subtitleDelayBy(delta);
    else
        m_view->audioDelayBy(delta);
    return true;
}

void ControlBarState::chooseChapter(int index)
{
    if (PlayerController *c = controller())
        c->seekToChapter(index);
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

// Handed on to the view's controls object, as is the pointer state below; nothing is stored here,
// so without a view the report is dropped and not repeated when one is set.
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
