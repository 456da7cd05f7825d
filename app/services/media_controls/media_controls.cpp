/*
 * Keeps one snapshot of the player's state, sends the back end what differs from it, and runs the
 * commands that come back. Signals of the controller, the player and the cover art lead to
 * refresh(), which rebuilds the whole snapshot; position ticks take a shorter way through
 * onPosition(). Both end in publish(), the one place after construction that replaces m_state.
 * Commands reach run() by signal and act on the controller, the player or the window; run() does
 * not write m_state itself.
 */
#include "media_controls.h"

#include "cover_art.h"
#include "media_player_base.h"
#include "player_controller.h"

#include <QUrl>

using mediacontrols::Change;
using mediacontrols::Changes;
using mediacontrols::Command;

namespace {

// Everything a first update carries.
constexpr Changes kEverything = Changes::fromInt(0xFFF);

// A file:// URI opens as the local file it names (the queue, the history and the titles then treat
// it as a file); any other link stays as it is.
QString referenceOf(const QString &uri)
{
    const QUrl url(uri);
    if (url.isLocalFile())
        return url.toLocalFile();
    return uri;
}

} // namespace

// The controller and the back end must both be non-null, as they are used here without a check.
// The cover art is a child of this object and goes with it.
MediaControls::MediaControls(PlayerController *controller, std::unique_ptr<MediaControlsBackend> backend,
                             WindowActions window, QObject *parent)
    : QObject(parent), m_controller(controller), m_backend(std::move(backend)), m_window(std::move(window)),
      m_cover(new CoverArt(controller, this))
{
    MediaPlayerBase *player = controller->player();
    connect(controller, &PlayerController::changed, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::playingChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::completedChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::durationChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::rateChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::volumeChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::metadataChanged, this, &MediaControls::refresh);
    connect(player, &MediaPlayerBase::positionChanged, this, &MediaControls::onPosition);
    // The state goes out before the jump is reported, so the back end has already been given the
    // current position when seeked() reaches it.
    connect(player, &MediaPlayerBase::seeked, this, [this](double position) {
        onPosition();
        m_backend->seeked(mediacontrols::toMicroseconds(position));
    });
    connect(m_cover, &CoverArt::urlChanged, this, &MediaControls::refresh);

    // Runs whenever the back end asks, perhaps after the controller has gone; the QPointer is null
    // by then and the answer is 0.
    m_backend->setPositionSource([this] {
        return m_controller ? mediacontrols::toMicroseconds(m_controller->position()) : qint64(0);
    });
    connect(m_backend.get(), &MediaControlsBackend::command, this, &MediaControls::run);
    // The first state bypasses publish(): a diff against the default state would leave out fields
    // that happen to equal it, such as a volume of 100.
    m_state = MediaControlsState::of(*controller, m_cover->url());
    m_backend->update(m_state, kEverything);
}

MediaControls::~MediaControls()
{
    // The back end goes first: nothing it says afterwards reaches a half-destroyed object.
    m_backend.reset();
}

void MediaControls::refresh()
{
    if (m_controller)
        publish(MediaControlsState::of(*m_controller, m_cover->url()));
}

void MediaControls::onPosition()
{
    // Positions come with every frame: the rest of the state is as it was.
    if (!m_controller)
        return;
    MediaControlsState next = m_state;
    // 0 without an item matches what MediaControlsState::of() leaves, so both ways to publish()
    // agree.
    next.positionUs = m_controller->hasMedia() ? mediacontrols::toMicroseconds(m_controller->position()) : 0;
    publish(next);
}

void MediaControls::publish(const MediaControlsState &state)
{
    // Several signals may follow one change; those that alter no field end here. Going from paused
    // to playing at the same position, for example, marks Status alone.
    const Changes changes = mediacontrols::diff(m_state, state);
    if (!changes)
        return;
    // Stored before the call, so that state() already gives the new value if it is read during
    // update().
    m_state = state;
    m_backend->update(m_state, changes);
}

// A command that does not apply at this moment is dropped without an answer to the sender.
void MediaControls::run(const Command &c)
{
    PlayerController *controller = m_controller;
    if (!controller)
        return;
    MediaPlayerBase *player = controller->player();
    // Relative and absolute seeks are judged against the position of this moment.
    MediaControlsState now = m_state;
    now.positionUs = controller->hasMedia() ? mediacontrols::toMicroseconds(controller->position()) : 0;

    switch (c.kind) {
    // The controller offers a toggle, so playing() is checked first; otherwise a repeated Play
    // would undo itself.
    case Command::Kind::Play:
        if (controller->hasMedia() && !player->playing())
            (void)controller->togglePlay();
        return;
    case Command::Kind::Pause:
        if (player->playing())
            (void)player->pause();
        return;
    case Command::Kind::PlayPause:
        if (controller->hasMedia())
            (void)controller->togglePlay();
        return;
    case Command::Kind::Stop:
        if (controller->hasMedia())
            (void)controller->stop();
        return;
    case Command::Kind::Next:
        (void)controller->next();
        return;
    case Command::Kind::Previous:
        if (controller->hasMedia())
            (void)controller->previous();
        return;
    // Targets are in microseconds and the player seeks in seconds: 1500000 becomes 1.5.
    case Command::Kind::SeekBy:
        if (const auto target = mediacontrols::seekTarget(now, c.microseconds))
            (void)player->seek(double(*target) / 1e6);
        return;
    case Command::Kind::SetPosition:
        if (const auto target = mediacontrols::positionTarget(now, c.entry, c.microseconds))
            (void)player->seek(double(*target) / 1e6);
        return;
    // A speed of 0 or less has no target and pauses instead, leaving the player's rate as it was;
    // 3.0 is brought down to 2.0.
    case Command::Kind::SetRate:
        if (const auto rate = mediacontrols::rateTarget(c.number))
            player->setRate(*rate);
        else if (player->playing())
            (void)player->pause();
        return;
    // The number is on the player's 0 to 100 scale already; the MPRIS adaptor clamps it before it
    // sends the command.
    case Command::Kind::SetVolume:
        controller->setVolume(c.number);
        return;
    // From off to one takes two steps, through all. The loop's bound ends it even if the wanted
    // mode never comes up.
    case Command::Kind::SetRepeat:
        // The controller cycles off, all, one: at most two steps reach any mode.
        for (int i = 0; i < 3 && controller->repeat() != c.repeat; ++i)
            controller->cycleRepeat();
        return;
    // Only a toggle is at hand, so a request for the mode already set must do nothing.
    case Command::Kind::SetShuffle:
        if (controller->shuffle() != c.flag)
            controller->toggleShuffle();
        return;
    case Command::Kind::OpenUri:
        if (!c.text.isEmpty())
            (void)controller->openAll({referenceOf(c.text)});
        return;
    // Either window action may be left empty; calling an empty std::function would throw.
    case Command::Kind::Raise:
        if (m_window.raise)
            m_window.raise();
        return;
    case Command::Kind::Quit:
        if (m_window.quit)
            m_window.quit();
        return;
    }
}
