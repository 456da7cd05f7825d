#pragma once
// Checks a media player's MPRIS service against the MPRIS 2.2 interfaces, from outside, as a
// desktop's media widget sees it. Each finding is one violation text. Shared by the end-to-end test
// (which expects none for KAVRO PLAYER) and the benchmark (which counts them for other players).
//
// What it checks:
// - introspection: every method, signal and property of org.mpris.MediaPlayer2 and
//   org.mpris.MediaPlayer2.Player with its D-Bus signature and access (optional members only when
//   present);
// - GetAll on both interfaces: every property there, with the D-Bus type it must have, and values
//   within their rules (status and loop names, rates around 1, metadata keys with their types, a
//   track id outside /org/mpris);
// - behaviour while an item plays: PlayPause announces PlaybackStatus, Position advances when read,
//   SetPosition and Seek are followed by Seeked near the target, a Volume write is announced, Next
//   announces new metadata with another track id, and after each step every property that changed
//   had been announced (values in signals are type-checked too).

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace mprisvalidator {

// The D-Bus signature of a value as QtDBus hands it over ("s", "x", "as", "a{sv}"...).
QString signatureOf(const QVariant &value);
// A property map (GetAll's answer, a PropertiesChanged payload) with every value's signature,
// nested metadata maps opened.
struct Value
{
    QVariant value;
    QString signature;
    QVariantMap map;                     // for a{sv}: the entries
    QMap<QString, QString> mapSignature; // for a{sv}: each entry's signature
};
using Properties = QMap<QString, Value>;

// Introspects /org/mpris/MediaPlayer2 of the service.
QStringList checkInterfaces(const QDBusConnection &bus, const QString &service);
// GetAll on both interfaces: presence, types and value rules.
QStringList checkValues(const QDBusConnection &bus, const QString &service);
// The checks of one property map of the Player interface (also used on signal payloads).
QStringList checkPlayerValues(const Properties &properties, bool complete);

struct Latencies
{
    std::vector<double> playPauseMs; // PlayPause call to its PlaybackStatus announcement
    std::vector<double> seekedMs;    // SetPosition call to Seeked
};

// Drives a playing service (two or more items queued, the first playing): see above. With
// `rounds` > 0 it also times that many PlayPause and SetPosition round trips into `latencies`.
// Without `tryNext` the item stays (a timing pass that more passes follow).
QStringList checkBehaviour(const QDBusConnection &bus, const QString &service, int rounds = 0,
                           Latencies *latencies = nullptr, bool tryNext = true);

// Everything.
QStringList checkAll(const QDBusConnection &bus, const QString &service);

} // namespace mprisvalidator
