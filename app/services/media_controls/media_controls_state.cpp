/*
 * Builds the plain state value from the controller and its player, and holds the rules that work
 * on it: which fields changed, and where a requested seek or speed may land. MediaControls calls
 * of() on each refresh, diff() before it tells the back end anything, and the target functions
 * when a command arrives. Nothing is kept between calls. An empty optional means that the request
 * has no valid target, and the caller decides what follows.
 */
#include "media_controls_state.h"

#include "library.h"
#include "media_player_base.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A tag by name, whatever case the file writes it in ("artist", "ARTIST", "Artist").
QString tag(const QVariantMap &tags, QLatin1StringView name)
{
    // The map's own lookup minds case, hence the walk. If two keys differ only in case, the first
    // in key order wins, even when its value is blank. Trimming makes a blank tag empty, so
    // callers can fall back on isEmpty().
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString().trimmed();
    }
    return {};
}

QString urlOf(const QString &ref)
{
    if (library::isUrl(ref))
        return ref;
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(ref).absoluteFilePath()).toEncoded());
}

} // namespace

MediaControlsState MediaControlsState::of(const PlayerController &controller, const QString &artUrl)
{
    MediaControlsState s;
    const MediaPlayerBase *player = controller.player();
    // These four hold without an item too, so they are read before the early return; everything
    // else then keeps its default, with status Stopped and entry 0.
    s.repeat = controller.repeat();
    s.shuffle = controller.shuffle();
    s.volume = player->volume();
    s.rate = player->rate();
    if (!controller.hasMedia())
        return s;

    const QString current = controller.current();
    const QVariantMap tags = player->metadata();
    // With an item loaded, whatever is not playing counts as paused; Stopped comes only from the
    // early return above.
    s.status = player->playing() ? Status::Playing : Status::Paused;
    s.entry = controller.currentEntry();
    s.title = tag(tags, QLatin1StringView("title"));
    if (s.title.isEmpty())
        s.title = library::titleOf(current);
    s.url = urlOf(current);
    if (const QString artist = tag(tags, QLatin1StringView("artist")); !artist.isEmpty())
        s.artists = QStringList{artist};
    s.album = tag(tags, QLatin1StringView("album"));
    s.artUrl = artUrl;
    // An unknown or invalid duration becomes 0 here, which canSeek below relies on.
    s.lengthUs = mediacontrols::toMicroseconds(player->duration());
    s.positionUs = mediacontrols::toMicroseconds(player->position());
    s.canGoNext = controller.hasNext();
    // Previous steps back by queue position; at the first item it only restarts it.
    s.canGoPrevious = controller.index() > 0;
    s.canPlay = true;
    s.canPause = true;
    // A live stream has no length and cannot be sought.
    s.canSeek = s.lengthUs > 0;
    return s;
}

namespace mediacontrols {

Changes diff(const MediaControlsState &a, const MediaControlsState &b)
{
    Changes c;
    const auto mark = [&c](bool differs, Change change) {
        if (differs)
            c |= change;
    };
    mark(a.status != b.status, Change::Status);
    // These fields share one flag because they make up one metadata map for MPRIS, which is built
    // as a whole.
    mark(a.entry != b.entry || a.title != b.title || a.url != b.url || a.artists != b.artists ||
             a.album != b.album || a.artUrl != b.artUrl || a.lengthUs != b.lengthUs,
         Change::Track);
    mark(a.positionUs != b.positionUs, Change::Position);
    mark(a.rate != b.rate, Change::Rate);
    mark(a.volume != b.volume, Change::Volume);
    mark(a.repeat != b.repeat, Change::Repeat);
    mark(a.shuffle != b.shuffle, Change::Shuffle);
    mark(a.canGoNext != b.canGoNext, Change::CanGoNext);
    mark(a.canGoPrevious != b.canGoPrevious, Change::CanGoPrevious);
    mark(a.canPlay != b.canPlay, Change::CanPlay);
    mark(a.canPause != b.canPause, Change::CanPause);
    mark(a.canSeek != b.canSeek, Change::CanSeek);
    return c;
}

// With a length of 200 s and a position of 190 s, an offset of +30 s is past the 10 s left and
// gives 200 s. At 5 s, an offset of -10 s gives 0.
std::optional<qint64> seekTarget(const MediaControlsState &state, qint64 offsetUs)
{
    if (!state.canSeek)
        return std::nullopt;
    // An offset near the limits of int64 must not wrap around: past the length it is the end,
    // before the start it is the start.
    if (offsetUs >= state.lengthUs - state.positionUs)
        return state.lengthUs;
    if (offsetUs <= -state.positionUs)
        return qint64(0);
    // Both ends are ruled out by now, so the sum lies strictly between 0 and the length and cannot
    // overflow.
    return state.positionUs + offsetUs;
}

// Entry 0 stands for no item, so it is refused before the comparison with the current entry.
std::optional<qint64> positionTarget(const MediaControlsState &state, quint64 entry, qint64 positionUs)
{
    if (!state.canSeek || entry == 0 || entry != state.entry)
        return std::nullopt;
    // Refused rather than clamped, unlike a relative seek; 0 and the exact length are both
    // allowed.
    if (positionUs < 0 || positionUs > state.lengthUs)
        return std::nullopt;
    return positionUs;
}

std::optional<double> rateTarget(double rate)
{
    // Written as a negation so that NaN is turned away too. Of the rest, 0.25 becomes 0.5 and 3
    // becomes 2.
    if (!(rate > 0))
        return std::nullopt;
    return std::clamp(rate, MediaControlsState::minimumRate, MediaControlsState::maximumRate);
}

// NaN, negative and zero seconds all give 0, so lengths and positions in the state are never
// negative. The rest is rounded to the nearest microsecond: 1.2345678 s gives 1234568.
qint64 toMicroseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return qint64(std::llround(seconds * 1e6));
}

} // namespace mediacontrols
