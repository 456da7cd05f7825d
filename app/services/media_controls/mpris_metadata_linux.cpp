/*
 * Translates the media-controls state into the names and D-Bus types MPRIS clients read, and turns
 * track paths and loop names back into entries and repeat modes. trackPath() and entryOf() share
 * one prefix, and loopStatus() and repeatOf() one set of names, so each pair must change together.
 * The ways back give an empty optional for input they do not know.
 */
#include "mpris_metadata.h"

#include <QStringList>

namespace mpris {

namespace {

const QString kTrackPrefix = QStringLiteral("/org/kavro/player/track/");

} // namespace

// Entry 7 becomes /org/kavro/player/track/7, which entryOf() reads back as 7.
QDBusObjectPath trackPath(quint64 entry)
{
    return QDBusObjectPath(kTrackPrefix + QString::number(entry));
}

std::optional<quint64> entryOf(const QDBusObjectPath &path)
{
    const QString text = path.path();
    if (!text.startsWith(kTrackPrefix))
        return std::nullopt;
    bool ok = false;
    // The whole rest must be one number that fits: an empty rest, 7/x or an overflowing value
    // clears ok. 0 is refused as well, since it means no current item.
    const quint64 entry = QStringView(text).mid(kTrackPrefix.size()).toULongLong(&ok);
    if (!ok || entry == 0)
        return std::nullopt;
    return entry;
}

QVariantMap metadata(const MediaControlsState &s)
{
    QVariantMap m;
    if (s.entry == 0)
        return m;
    // Wrapped as an object path, so that it travels as D-Bus type o and not as a string.
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(s.entry)));
    if (s.lengthUs > 0)
        m.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(s.lengthUs));
    // Title and URL go in even when empty, while the optional keys around them are left out.
    m.insert(QStringLiteral("xesam:title"), s.title);
    m.insert(QStringLiteral("xesam:url"), s.url);
    if (!s.artists.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QVariant::fromValue<QStringList>(s.artists));
    if (!s.album.isEmpty())
        m.insert(QStringLiteral("xesam:album"), s.album);
    if (!s.artUrl.isEmpty())
        m.insert(QStringLiteral("mpris:artUrl"), s.artUrl);
    return m;
}

QString playbackStatus(MediaControlsState::Status status)
{
    switch (status) {
    case MediaControlsState::Status::Playing:
        return QStringLiteral("Playing");
    case MediaControlsState::Status::Paused:
        return QStringLiteral("Paused");
    // Leaves the switch for the shared return, which also covers a value outside the enum.
    case MediaControlsState::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString loopStatus(PlayerController::Repeat repeat)
{
    switch (repeat) {
    case PlayerController::Repeat::One:
        return QStringLiteral("Track");
    case PlayerController::Repeat::All:
        return QStringLiteral("Playlist");
    case PlayerController::Repeat::Off:
        break;
    }
    return QStringLiteral("None");
}

// The match is exact and minds case: "none" or "track" is an unknown name.
std::optional<PlayerController::Repeat> repeatOf(const QString &name)
{
    if (name == QLatin1String("None"))
        return PlayerController::Repeat::Off;
    if (name == QLatin1String("Track"))
        return PlayerController::Repeat::One;
    if (name == QLatin1String("Playlist"))
        return PlayerController::Repeat::All;
    return std::nullopt;
}

} // namespace mpris
