#pragma once
// MPRIS's view of the media-controls state, with the D-Bus types its clients expect: the track's
// metadata map, the status and loop names, the track path of a queue entry and back.

#include "media_controls_state.h"

#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace mpris {

// The track id of a queue entry: an object path under the program's own path (MPRIS keeps
// /org/mpris for itself).
QDBusObjectPath trackPath(quint64 entry);
// The entry a track id names; none for any other path.
std::optional<quint64> entryOf(const QDBusObjectPath &path);

// mpris:trackid (o), mpris:length (x, microseconds, only when known), xesam:title (s), xesam:url
// (s), xesam:artist (as), xesam:album (s), mpris:artUrl (s) for what is known; an empty map
// without a current item.
QVariantMap metadata(const MediaControlsState &state);

// "Playing", "Paused", "Stopped".
QString playbackStatus(MediaControlsState::Status status);
// The repeat modes as MPRIS loop names: off "None", one "Track", all "Playlist", and back (none for
// an unknown name).
QString loopStatus(PlayerController::Repeat repeat);
std::optional<PlayerController::Repeat> repeatOf(const QString &loopStatus);

} // namespace mpris
