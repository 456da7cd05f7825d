#pragma once
// What the system's media controls show of the player (MPRIS on Linux, the taskbar button on
// Windows), as a plain value built from the controller, and what changed between two of them. The
// back ends only translate this value and the commands below; every rule lives here, pure.

#include "player_controller.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

struct MediaControlsState
{
    enum class Status { Stopped, Playing, Paused };

    Status status = Status::Stopped;
    // The current queue entry (PlayerController::currentEntry); 0 without a current item.
    quint64 entry = 0;
    QString title;
    // The item as a URL: a local path as an encoded file:// URL, a link as it is.
    QString url;
    QStringList artists;
    QString album;
    // An encoded file:// URL of the cover picture; empty when there is none.
    QString artUrl;
    // Microseconds; 0 while unknown (loading, live streams).
    qint64 lengthUs = 0;
    qint64 positionUs = 0;
    double rate = 1.0;
    // 0 to 100, as the player has it.
    double volume = 100.0;
    PlayerController::Repeat repeat = PlayerController::Repeat::Off;
    bool shuffle = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;

    bool operator==(const MediaControlsState &) const = default;

    enum class Change : unsigned {
        Status = 1 << 0,
        // Anything of the track: entry, title, url, artists, album, art, length.
        Track = 1 << 1,
        Position = 1 << 2,
        Rate = 1 << 3,
        Volume = 1 << 4,
        Repeat = 1 << 5,
        Shuffle = 1 << 6,
        CanGoNext = 1 << 7,
        CanGoPrevious = 1 << 8,
        CanPlay = 1 << 9,
        CanPause = 1 << 10,
        CanSeek = 1 << 11,
    };
    Q_DECLARE_FLAGS(Changes, Change)

    // The speeds a client may ask for: the player's speed list, 0.5 to 2.
    static constexpr double minimumRate = 0.5;
    static constexpr double maximumRate = 2.0;

    // What the controller and its player show now; artUrl comes from the cover-art cache.
    static MediaControlsState of(const PlayerController &controller, const QString &artUrl = {});
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MediaControlsState::Changes)

namespace mediacontrols {

using Change = MediaControlsState::Change;
using Changes = MediaControlsState::Changes;

// Every field that differs between the two states.
Changes diff(const MediaControlsState &before, const MediaControlsState &now);

// What a desktop or the taskbar asks of the player. One type for every back end, so the player side
// is written once.
struct Command
{
    enum class Kind {
        Play,
        Pause,
        PlayPause,
        Stop,
        Next,
        Previous,
        SeekBy,      // microseconds, signed
        SetPosition, // microseconds, for the entry in `entry`
        SetRate,     // number
        SetVolume,   // number, 0 to 100
        SetRepeat,   // repeat
        SetShuffle,  // flag
        OpenUri,     // text
        Raise,
        Quit,
    };
    explicit Command(Kind k) : kind(k) {}

    Kind kind;
    qint64 microseconds = 0;
    quint64 entry = 0;
    double number = 0;
    bool flag = false;
    PlayerController::Repeat repeat = PlayerController::Repeat::Off;
    QString text;

    bool operator==(const Command &) const = default;
};

// A relative seek: the target in microseconds, kept within the item (0 to its length when known);
// none when the item cannot seek.
std::optional<qint64> seekTarget(const MediaControlsState &state, qint64 offsetUs);
// An absolute seek for an entry: none when the entry is no longer the current one (a client acting
// on a stale track), when the item cannot seek, or when the position lies outside the item.
std::optional<qint64> positionTarget(const MediaControlsState &state, quint64 entry, qint64 positionUs);
// A requested speed within the player's range; none for 0 or less (a client asking for a pause).
std::optional<double> rateTarget(double rate);

qint64 toMicroseconds(double seconds);

} // namespace mediacontrols
