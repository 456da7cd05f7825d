/*
 * A running media player is judged over D-Bus against the MPRIS interfaces, and each violation
 * comes back as a line of text. One stage compares the introspection data with the kMembers table,
 * one checks the types and ranges of property values, and one makes calls and waits for the
 * signals they should cause. The last stage needs a player that is already playing a seekable
 * item, and it changes volume, position and possibly the track. Signals collect in a Listener
 * while the event loop runs, both in waitUntil() and during blocking calls.
 */
#include "mpris_validator.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace mprisvalidator {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The one path under /org/mpris that checkMetadata() accepts as a track id.
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The interfaces as the MPRIS 2.2 specification defines them.
struct Member
{
    enum Kind { Method, Signal, Property } kind;
    const char *interface;
    const char *name;
    const char *signature; // method: in arguments; signal: its arguments; property: its type
    const char *access;    // properties only
    // An optional member may be absent, but one that is there must still have the right signature.
    bool optional = false;
};

// Shared by all static checks: checkInterfaces() walks every row, while checkValues() and
// checkPlayerValues() pick the property rows of one interface each.
const Member kMembers[] = {
    {Member::Method, "org.mpris.MediaPlayer2", "Raise", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2", "Quit", "", nullptr},
    {Member::Property, "org.mpris.MediaPlayer2", "CanQuit", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2", "Fullscreen", "b", "readwrite", true},
    {Member::Property, "org.mpris.MediaPlayer2", "CanSetFullscreen", "b", "read", true},
    {Member::Property, "org.mpris.MediaPlayer2", "CanRaise", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2", "HasTrackList", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2", "Identity", "s", "read"},
    {Member::Property, "org.mpris.MediaPlayer2", "DesktopEntry", "s", "read", true},
    {Member::Property, "org.mpris.MediaPlayer2", "SupportedUriSchemes", "as", "read"},
    {Member::Property, "org.mpris.MediaPlayer2", "SupportedMimeTypes", "as", "read"},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Next", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Previous", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Pause", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "PlayPause", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Stop", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Play", "", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "Seek", "x", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "SetPosition", "ox", nullptr},
    {Member::Method, "org.mpris.MediaPlayer2.Player", "OpenUri", "s", nullptr},
    {Member::Signal, "org.mpris.MediaPlayer2.Player", "Seeked", "x", nullptr},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "PlaybackStatus", "s", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "LoopStatus", "s", "readwrite", true},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "Rate", "d", "readwrite"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "Shuffle", "b", "readwrite", true},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "Metadata", "a{sv}", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "Volume", "d", "readwrite"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "Position", "x", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "MinimumRate", "d", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "MaximumRate", "d", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanGoNext", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanGoPrevious", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanPlay", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanPause", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanSeek", "b", "read"},
    {Member::Property, "org.mpris.MediaPlayer2.Player", "CanControl", "b", "read"},
};

// The metadata keys of the MPRIS and xesam vocabularies with their types.
const QMap<QString, QString> kMetadataTypes = {
    {"mpris:trackid", "o"},     {"mpris:length", "x"},       {"mpris:artUrl", "s"},
    {"xesam:album", "s"},       {"xesam:albumArtist", "as"}, {"xesam:artist", "as"},
    {"xesam:asText", "s"},      {"xesam:audioBPM", "i"},     {"xesam:autoRating", "d"},
    {"xesam:comment", "as"},    {"xesam:composer", "as"},    {"xesam:contentCreated", "s"},
    {"xesam:discNumber", "i"},  {"xesam:firstUsed", "s"},    {"xesam:genre", "as"},
    {"xesam:lastUsed", "s"},    {"xesam:lyricist", "as"},    {"xesam:title", "s"},
    {"xesam:trackNumber", "i"}, {"xesam:url", "s"},          {"xesam:useCount", "i"},
    {"xesam:userRating", "d"},
};

// Unlike waitFor (wait_for.h) it sleeps in the event loop itself, so a signal is handled the moment
// it arrives: the benchmark times signals with it.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick; // wakes the wait to look at the deadline
    // WaitForMoreEvents blocks until something happens, so on a silent bus the deadline would
    // never be looked at without this tick.
    tick.start(5);
    while (!condition()) {
        // One last look, since the condition may have come true after the test above.
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Unpacks an a{sv} argument into two maps with the same keys, one for the values and one for their
// D-Bus signatures.
void openMap(const QDBusArgument &arg, QVariantMap &values, QMap<QString, QString> &signatures)
{
    arg.beginMap();
    while (!arg.atEnd()) {
        QString key;
        QDBusVariant dv;
        arg.beginMapEntry();
        arg >> key >> dv;
        arg.endMapEntry();
        values.insert(key, dv.variant());
        // Taken while the value is still unread: for a nested container the signature is that of
        // the current reading position.
        signatures.insert(key, signatureOf(dv.variant()));
    }
    arg.endMap();
}

// Turns the raw a{sv} of a reply or signal into Properties and keeps each value's signature beside
// it. Anything that is not a QDBusArgument gives an empty result.
Properties propertiesOf(const QVariant &map)
{
    Properties out;
    if (map.metaType() != QMetaType::fromType<QDBusArgument>())
        return out;
    QVariantMap values;
    QMap<QString, QString> signatures;
    openMap(qvariant_cast<QDBusArgument>(map), values, signatures);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Value v;
        v.value = it.value();
        v.signature = signatures.value(it.key());
        // A nested map such as Metadata is opened one level further. From here on its content is
        // read from v.map, since v.value still holds the raw argument.
        if (v.signature == QLatin1String("a{sv}"))
            openMap(qvariant_cast<QDBusArgument>(v.value), v.map, v.mapSignature);
        out.insert(it.key(), v);
    }
    return out;
}

// An empty result stands for a failed read; the message of the reply then goes to error, if the
// caller passed one.
Properties getAll(const QDBusConnection &bus, const QString &service, const QString &interface,
                  QString *error = nullptr)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kProperties, QStringLiteral("GetAll"));
    call << interface;
    // The event loop keeps running while the reply is awaited, so signals can reach a Listener
    // before this call returns.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorMessage();
        return {};
    }
    return propertiesOf(reply.arguments().constFirst());
}

// Reads one property of the player interface. A failure gives an invalid variant, which converts
// to 0 or an empty text, so the polls built on it keep trying until their deadline.
QVariant getProperty(const QDBusConnection &bus, const QString &service, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kProperties, QStringLiteral("Get"));
    call << kPlayer << name;
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its result in a D-Bus variant, which is taken off here.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

// True means that the player replied without an error, not that the action has taken effect; for
// that the callers wait for a signal or poll a property.
bool callPlayer(const QDBusConnection &bus, const QString &service, const QString &method,
                const QVariantList &args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, kPlayer, method);
    call.setArguments(args);
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QStringList checkMetadata(const Value &metadata, const QString &where)
{
    QStringList v;
    // With another type the nested map was never filled, so the checks below would have nothing to
    // read.
    if (metadata.signature != QLatin1String("a{sv}")) {
        v << where + QStringLiteral(": Metadata has type %1, not a{sv}").arg(metadata.signature);
        return v;
    }
    // Empty metadata is accepted as it stands; a track id is demanded once there is any entry.
    if (metadata.map.isEmpty())
        return v;
    if (!metadata.map.contains(QStringLiteral("mpris:trackid")))
        v << where + QStringLiteral(": Metadata without mpris:trackid");
    for (auto it = metadata.mapSignature.cbegin(); it != metadata.mapSignature.cend(); ++it) {
        // A key outside the table gives an empty expected type and passes, so players may add keys
        // of their own.
        const QString expected = kMetadataTypes.value(it.key());
        if (!expected.isEmpty() && expected != it.value())
            v << where +
                     QStringLiteral(": Metadata %1 has type %2, not %3").arg(it.key(), it.value(), expected);
    }
    const QVariant id = metadata.map.value(QStringLiteral("mpris:trackid"));
    // An id of another type was already reported by the loop above; the path rule makes sense for
    // object paths only.
    if (id.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        const QString path = id.value<QDBusObjectPath>().path();
        // For example, /org/mpris/track1 is reported, while the NoTrack path is not.
        if (path.startsWith(QLatin1String("/org/mpris")) && path != kNoTrack)
            v << where + QStringLiteral(": track id %1 lies under /org/mpris").arg(path);
    }
    // An empty text is taken as no picture.
    const QString art = metadata.map.value(QStringLiteral("mpris:artUrl")).toString();
    // The default tolerant mode repairs some malformed input, such as a lone percent sign, and
    // would let it pass.
    if (!art.isEmpty() && !QUrl(art, QUrl::StrictMode).isValid())
        v << where + QStringLiteral(": mpris:artUrl is no valid URL");
    const QVariant length = metadata.map.value(QStringLiteral("mpris:length"));
    // The length may be absent, and the variant is then invalid; only a length that is there can
    // be negative.
    if (length.isValid() && length.toLongLong() < 0)
        v << where + QStringLiteral(": mpris:length is negative");
    return v;
}

// Empty when there is no metadata, no id, or an id that is not an object path. checkBehaviour()
// does not seek with an empty id.
QString trackIdOf(const Properties &p)
{
    const Value metadata = p.value(QStringLiteral("Metadata"));
    const QVariant id = metadata.map.value(QStringLiteral("mpris:trackid"));
    return id.metaType() == QMetaType::fromType<QDBusObjectPath>() ? id.value<QDBusObjectPath>().path()
                                                                   : QString();
}

// Signals of the service, with the time each arrived.
class Listener : public QObject
{
    Q_OBJECT

public:
    struct Changed
    {
        // Nanoseconds on the clock of the Listener, comparable with its now() and with the other
        // signals it recorded.
        qint64 atNs;
        Properties properties;
    };
    struct Jump
    {
        qint64 atNs;
        // Microseconds, the unit MPRIS uses for positions and lengths.
        qint64 positionUs;
    };

    Listener(const QDBusConnection &bus, const QString &service) : m_bus(bus)
    {
        // Started before the subscriptions, so the first signal already gets a valid time.
        m_clock.start();
        // The slots take the whole QDBusMessage, so the arguments arrive as sent and their types
        // can be checked. The names are matched as text at run time, so renaming a slot means
        // changing them here too.
        m_bus.connect(service, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onChanged(QDBusMessage)));
        m_bus.connect(service, kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(onSeeked(QDBusMessage)));
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }

    // Both lists only grow, in order of arrival. A caller notes the size before an action and
    // later looks from that index on.
    std::vector<Changed> changed;
    std::vector<Jump> jumps;

public slots:
    void onChanged(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        // The same signal also serves the root interface, whose changes are not recorded.
        if (args.size() < 2 || args.at(0).toString() != kPlayer)
            return;
        // The time is taken before the map is unpacked, because elements of a braced list are
        // evaluated from left to right.
        changed.push_back({now(), propertiesOf(args.at(1))});
    }
    void onSeeked(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (!args.isEmpty())
            jumps.push_back({now(), args.at(0).toLongLong()});
    }

private:
    QDBusConnection m_bus;
    QElapsedTimer m_clock;
};

// Waits for a PropertiesChanged at or after index `from` that satisfies `match`; its index or -1.
int waitForChange(Listener &l, size_t from, const std::function<bool(const Properties &)> &match, int ms)
{
    int found = -1;
    waitUntil(
        [&] {
            // Each pass starts again at from, so a signal that came in during the call before this
            // wait is found as well.
            for (size_t i = from; i < l.changed.size(); ++i) {
                if (match(l.changed[i].properties)) {
                    found = int(i);
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

// The first jump after from is the answer, wherever it leads; its position is for the caller to
// judge.
int waitForJump(Listener &l, size_t from, int ms)
{
    waitUntil([&] { return l.jumps.size() > from; }, ms);
    return l.jumps.size() > from ? int(from) : -1;
}

double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

// What the announcements so far say the properties are, against what GetAll reads now: every
// property that differs was changed without a PropertiesChanged. Position is left out (never
// announced); the comparison waits a little for announcements still on their way.
QStringList checkAnnounced(const QDBusConnection &bus, const QString &service, const Properties &start,
                           const Listener &l, const QString &step, QSet<QString> &reported)
{
    // Replays all announcements in order over the starting values, so the latest one wins. If
    // Volume starts at 0.5, is announced as 0.8 and GetAll reads 0.9, Volume is listed.
    const auto mismatches = [&] {
        Properties model = start;
        for (const auto &c : l.changed) {
            for (auto it = c.properties.cbegin(); it != c.properties.cend(); ++it)
                model.insert(it.key(), it.value());
        }
        // Read after the replay: a signal that arrives during this call looks like a mismatch now
        // and is taken in on the next pass.
        const Properties now = getAll(bus, service, kPlayer);
        QStringList differ;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (it.key() == QLatin1String("Position"))
                continue;
            // A property that was neither there at the start nor announced since gives an empty
            // Value here, so it differs from one that has a value.
            const Value announced = model.value(it.key());
            // Metadata is compared by its unpacked map, because its value is a raw QDBusArgument.
            const bool same = it.key() == QLatin1String("Metadata") ? announced.map == it.value().map
                                                                    : announced.value == it.value().value;
            if (!same)
                differ << it.key();
        }
        return differ;
    };
    QStringList differ;
    // The comparison, with its GetAll, runs again whenever events wake the wait. A real mismatch
    // costs the full 1.5 seconds, and differ then holds the last result.
    waitUntil(
        [&] {
            differ = mismatches();
            return differ.isEmpty();
        },
        1500);
    QStringList v;
    for (const QString &name : differ) {
        // The start values stay the same from step to step, so a property once changed silently
        // can keep differing; it is blamed on the first step alone.
        if (reported.contains(name))
            continue;
        reported.insert(name);
        v << QStringLiteral("%1: %2 changed without PropertiesChanged").arg(step, name);
    }
    return v;
}

} // namespace

// Containers that Qt has not converted carry their own signature; other types are looked up, so a
// QString gives "s" and a qlonglong "x". The "?" for an unknown type equals no expected signature
// and so shows up as a violation.
QString signatureOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qvariant_cast<QDBusArgument>(value).currentSignature();
    const char *signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QStringLiteral("?");
}

// Collects what the player declares from the introspection XML, then looks up each row of kMembers
// in it. Members beyond the table are not reported.
QStringList checkInterfaces(const QDBusConnection &bus, const QString &service)
{
    QStringList v;
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(service, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {QStringLiteral("no introspection data at %1: %2").arg(kPath, reply.errorMessage())};

    // interface -> member key ("m:Name", "s:Name", "p:Name") -> signature (+ "|" access)
    QMap<QString, QMap<QString, QString>> found;
    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    // key is filled only between the start and end of a method or signal, which is how an arg
    // element is known to belong to one.
    QString interface, key, signature;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const auto attrs = xml.attributes();
            if (name == QLatin1String("interface")) {
                interface = attrs.value("name").toString();
            } else if (name == QLatin1String("method") || name == QLatin1String("signal")) {
                key = (name == QLatin1String("method") ? QStringLiteral("m:") : QStringLiteral("s:")) +
                      attrs.value("name").toString();
                signature.clear();
            } else if (name == QLatin1String("arg") && !key.isEmpty()) {
                // Methods: the in arguments (out arguments: MPRIS methods have none).
                if (key.startsWith(QLatin1String("s:")) || attrs.value("direction") != QLatin1String("out"))
                    signature += attrs.value("type").toString();
                else
                    signature += QStringLiteral("->") + attrs.value("type").toString();
            } else if (name == QLatin1String("property")) {
                // A property has its type and access as attributes, so it is stored right away:
                // Position becomes "p:Position" with "x|read".
                found[interface].insert(QStringLiteral("p:") + attrs.value("name").toString(),
                                        attrs.value("type").toString() + u'|' +
                                            attrs.value("access").toString());
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if ((name == QLatin1String("method") || name == QLatin1String("signal")) && !key.isEmpty()) {
                // Arguments are child elements, so a method or signal is complete only at its end
                // tag. SetPosition is stored as "m:SetPosition" with "ox"; an out argument of type
                // b would make it "ox->b" and no longer match.
                found[interface].insert(key, signature);
                key.clear();
            }
        }
    }
    // A parse error ends the loop, but what was collected up to there is still compared below.
    if (xml.hasError())
        v << QStringLiteral("introspection data is no valid XML: %1").arg(xml.errorString());
    for (const QString &iface : {kRoot, kPlayer}) {
        if (!found.contains(iface))
            v << QStringLiteral("interface %1 missing").arg(iface);
    }
    if (!found.contains(kProperties))
        v << QStringLiteral("interface %1 missing").arg(kProperties);

    for (const Member &m : kMembers) {
        const QString iface = QString::fromLatin1(m.interface);
        // The whole interface was reported above; listing each of its members too would just
        // repeat that.
        if (!found.contains(iface))
            continue;
        const QString name = QString::fromLatin1(m.name);
        const QString prefix = m.kind == Member::Method   ? QStringLiteral("m:")
                               : m.kind == Member::Signal ? QStringLiteral("s:")
                                                          : QStringLiteral("p:");
        const auto it = found[iface].constFind(prefix + name);
        if (it == found[iface].cend()) {
            if (!m.optional)
                v << QStringLiteral("%1.%2 missing").arg(iface, name);
            continue;
        }
        // Built in the same form as the collected entries, so that Volume, for example, is
        // expected as "d|readwrite".
        QString expected = QString::fromLatin1(m.signature);
        if (m.kind == Member::Property)
            expected += u'|' + QString::fromLatin1(m.access);
        if (it.value() != expected)
            v << QStringLiteral("%1.%2 is \"%3\", not \"%4\"").arg(iface, name, it.value(), expected);
    }
    return v;
}

// Applies the same rules to a full GetAll and to the content of one PropertiesChanged. A signal
// carries just what changed, so an absent property is a violation only when complete is set.
QStringList checkPlayerValues(const Properties &p, bool complete)
{
    QStringList v;
    const QString where = complete ? QStringLiteral("GetAll") : QStringLiteral("PropertiesChanged");
    for (const Member &m : kMembers) {
        if (m.kind != Member::Property || QString::fromLatin1(m.interface) != kPlayer)
            continue;
        const QString name = QString::fromLatin1(m.name);
        if (!p.contains(name)) {
            if (complete && !m.optional)
                v << QStringLiteral("%1: %2 missing").arg(where, name);
            continue;
        }
        if (p.value(name).signature != QLatin1String(m.signature))
            v << QStringLiteral("%1: %2 has type %3, not %4")
                     .arg(where, name, p.value(name).signature, m.signature);
    }
    if (p.contains(QStringLiteral("PlaybackStatus"))) {
        const QString s = p.value(QStringLiteral("PlaybackStatus")).value.toString();
        if (s != QLatin1String("Playing") && s != QLatin1String("Paused") && s != QLatin1String("Stopped"))
            v << QStringLiteral("%1: PlaybackStatus \"%2\"").arg(where, s);
    }
    if (p.contains(QStringLiteral("LoopStatus"))) {
        const QString s = p.value(QStringLiteral("LoopStatus")).value.toString();
        if (s != QLatin1String("None") && s != QLatin1String("Track") && s != QLatin1String("Playlist"))
            v << QStringLiteral("%1: LoopStatus \"%2\"").arg(where, s);
    }
    // The rate rules, on what is there (a missing property is reported once, above).
    const auto number = [&p](const char *name) -> std::optional<double> {
        // A value of the wrong type was reported above; converting it anyway could give 0 and a
        // misleading second complaint.
        if (!p.contains(QLatin1String(name)) || p.value(QLatin1String(name)).signature != QLatin1String("d"))
            return std::nullopt;
        return p.value(QLatin1String(name)).value.toDouble();
    };
    const auto minimum = number("MinimumRate"), maximum = number("MaximumRate"), rate = number("Rate");
    // The range has to include 1, which is normal speed.
    if (minimum && *minimum > 1.0)
        v << QStringLiteral("%1: MinimumRate %2 above 1").arg(where).arg(*minimum);
    if (maximum && *maximum < 1.0)
        v << QStringLiteral("%1: MaximumRate %2 below 1").arg(where).arg(*maximum);
    // A bound that is absent is not applied, but a rate of zero or below is always reported. With
    // a maximum of 2, a rate of 2.5 is outside.
    if (rate && (*rate <= 0 || (minimum && *rate < *minimum) || (maximum && *rate > *maximum)))
        v << QStringLiteral("%1: Rate %2 outside its range").arg(where).arg(*rate);
    // Looked at in a full read only, since Position is not announced. An absent one reads as 0
    // here and was reported above.
    if (complete && p.value(QStringLiteral("Position")).value.toLongLong() < 0)
        v << QStringLiteral("GetAll: Position negative");
    if (p.contains(QStringLiteral("Volume")) && p.value(QStringLiteral("Volume")).value.toDouble() < 0)
        v << QStringLiteral("%1: Volume negative").arg(where);
    if (p.contains(QStringLiteral("Metadata")))
        v << checkMetadata(p.value(QStringLiteral("Metadata")), where);
    return v;
}

// The two interfaces are read one after the other, and a failure of the first does not keep the
// second from being checked.
QStringList checkValues(const QDBusConnection &bus, const QString &service)
{
    QStringList v;
    QString error;
    const Properties root = getAll(bus, service, kRoot, &error);
    if (root.isEmpty())
        v << QStringLiteral("GetAll(%1) failed: %2").arg(kRoot, error);
    for (const Member &m : kMembers) {
        // After a failed read the loop does nothing, so there is one message for the failure and
        // not one for each property.
        if (m.kind != Member::Property || QString::fromLatin1(m.interface) != kRoot || root.isEmpty())
            continue;
        const QString name = QString::fromLatin1(m.name);
        if (!root.contains(name)) {
            if (!m.optional)
                v << QStringLiteral("GetAll(root): %1 missing").arg(name);
        } else if (root.value(name).signature != QLatin1String(m.signature)) {
            v << QStringLiteral("GetAll(root): %1 has type %2, not %3")
                     .arg(name, root.value(name).signature, m.signature);
        }
    }
    if (!root.isEmpty() && root.value(QStringLiteral("Identity")).value.toString().isEmpty())
        v << QStringLiteral("GetAll(root): Identity empty");

    const Properties player = getAll(bus, service, kPlayer, &error);
    if (player.isEmpty())
        v << QStringLiteral("GetAll(%1) failed: %2").arg(kPlayer, error);
    else
        v << checkPlayerValues(player, true);
    return v;
}

// Drives the player through pause, seek, volume and next, and checks the signals after each step.
// The steps build on each other: each one counts on the player being back in playback. Without
// latencies the timed rounds are left out, and without tryNext the track stays as it is.
QStringList checkBehaviour(const QDBusConnection &bus, const QString &service, int rounds,
                           Latencies *latencies, bool tryNext)
{
    QStringList v;
    // Subscribed before the starting values are read; a change between the two in the other order
    // would be in neither and look unannounced.
    Listener l(bus, service);
    const Properties start = getAll(bus, service, kPlayer);
    if (start.isEmpty())
        return {QStringLiteral("behaviour: GetAll failed")};
    QSet<QString> reported;
    // Makes a matcher for waitForChange(). A change without PlaybackStatus reads as an empty text
    // and does not match.
    const auto statusIs = [](const QString &status) {
        return [status](const Properties &p) {
            return p.value(QStringLiteral("PlaybackStatus")).value.toString() == status;
        };
    };
    // Checks the content of all changes recorded since the given index, whether or not a step was
    // waiting for them.
    const auto checkSignals = [&](size_t from) {
        for (size_t i = from; i < l.changed.size(); ++i)
            v << checkPlayerValues(l.changed[i].properties, false);
    };
    // The first PlayPause is expected to lead to Paused, which holds only if the player starts out
    // playing.
    if (start.value(QStringLiteral("PlaybackStatus")).value.toString() != QLatin1String("Playing"))
        return {QStringLiteral("behaviour: the player is not playing")};

    // PlayPause both ways, each announced as a new PlaybackStatus.
    const auto playPause = [&](const QString &expect, double *ms) {
        // Index and time are taken before the call, because the signal can arrive earlier than the
        // reply to it.
        const size_t from = l.changed.size();
        const qint64 sent = l.now();
        if (!callPlayer(bus, service, QStringLiteral("PlayPause"))) {
            v << QStringLiteral("PlayPause: call failed");
            return false;
        }
        const int i = waitForChange(l, from, statusIs(expect), 3000);
        if (i < 0) {
            v << QStringLiteral("PlayPause: no PropertiesChanged with PlaybackStatus %1").arg(expect);
            return false;
        }
        if (ms)
            *ms = msBetween(sent, l.changed[size_t(i)].atNs);
        return true;
    };
    size_t mark = l.changed.size();
    bool paused = playPause(QStringLiteral("Paused"), nullptr);
    if (paused)
        v << checkAnnounced(bus, service, start, l, QStringLiteral("PlayPause"), reported);
    // The second toggle is tried only if the first one worked. After a failure the state is
    // uncertain, so Play is called, which leads to playback from either side.
    if (!paused || !playPause(QStringLiteral("Playing"), nullptr)) {
        // Back to playing whichever way, for the rest.
        callPlayer(bus, service, QStringLiteral("Play"));
        // The property is polled here because the announcement may be the very thing that failed.
        waitUntil(
            [&] {
                return getProperty(bus, service, QStringLiteral("PlaybackStatus")).toString() ==
                       QLatin1String("Playing");
            },
            3000);
    }
    checkSignals(mark);

    // Position is read, not announced: while playing it moves on.
    const qint64 first = getProperty(bus, service, QStringLiteral("Position")).toLongLong();
    // Each look is a Get of its own, and any increase over the first reading is enough.
    if (!waitUntil([&] { return getProperty(bus, service, QStringLiteral("Position")).toLongLong() > first; },
                   3000))
        v << QStringLiteral("Position does not advance while playing");

    // SetPosition and Seek, each followed by Seeked near where it was sent.
    const Properties now = getAll(bus, service, kPlayer);
    // SetPosition has to name the track it is meant for; the same id later tells whether Next
    // really moved on.
    const QString track = trackIdOf(now);
    // Microseconds, and 0 if there is no length, which rules out seeking below.
    const qint64 length =
        now.value(QStringLiteral("Metadata")).map.value(QStringLiteral("mpris:length")).toLongLong();
    const bool canSeek = now.value(QStringLiteral("CanSeek")).value.toBool();
    const auto setPosition = [&](qint64 target, double *ms) {
        const size_t from = l.jumps.size();
        const qint64 sent = l.now();
        // The result of the call is not needed: if it fails, no Seeked follows and the wait below
        // reports that.
        callPlayer(bus, service, QStringLiteral("SetPosition"),
                   {QVariant::fromValue(QDBusObjectPath(track)), QVariant::fromValue<qlonglong>(target)});
        const int i = waitForJump(l, from, 3000);
        if (i < 0) {
            v << QStringLiteral("SetPosition: no Seeked");
            return false;
        }
        // Up to 1.5 seconds of difference are allowed, as a player may land beside the exact spot.
        // Asked for 20 s, a jump to 21.2 s passes and one to 21.6 s is reported, but both count as
        // answered.
        if (std::llabs(l.jumps[size_t(i)].positionUs - target) > 1500000)
            v << QStringLiteral("SetPosition: Seeked at %1 us, asked %2 us")
                     .arg(l.jumps[size_t(i)].positionUs)
                     .arg(target);
        if (ms)
            *ms = msBetween(sent, l.jumps[size_t(i)].atNs);
        return true;
    };
    if (!canSeek || track.isEmpty() || length <= 0) {
        v << QStringLiteral("behaviour: the item playing cannot seek (CanSeek, track id and length)");
    } else {
        mark = l.changed.size();
        // A third of the way in leaves room to step back and to play on: in an item of 90 s this
        // goes to 30 s, and the Seek below then aims half a second back.
        setPosition(length / 3, nullptr);
        const size_t from = l.jumps.size();
        callPlayer(bus, service, QStringLiteral("Seek"), {QVariant::fromValue<qlonglong>(-500000)});
        // Only the arrival of the signal is checked, not where the relative step ended.
        if (waitForJump(l, from, 3000) < 0)
            v << QStringLiteral("Seek: no Seeked");
        v << checkAnnounced(bus, service, start, l, QStringLiteral("seeking"), reported);
        checkSignals(mark);
    }

    // A Volume write is announced.
    {
        mark = l.changed.size();
        const double volume = now.value(QStringLiteral("Volume")).value.toDouble();
        // The target always differs from the current value, as a write without a change need not
        // be announced. It also stays between 0 and 1 for a volume in that range: 0.8 and 0.3 both
        // lead to 0.55.
        const double target = volume > 0.5 ? volume - 0.25 : volume + 0.25;
        QDBusMessage set = QDBusMessage::createMethodCall(service, kPath, kProperties, QStringLiteral("Set"));
        // Set expects the value inside a variant, hence the QDBusVariant.
        set << kPlayer << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(target));
        bus.call(set, QDBus::BlockWithGui, 5000);
        // Any announced Volume ends the wait; whether its value is right comes out in
        // checkAnnounced(), which compares it with a fresh read.
        if (waitForChange(
                l, mark, [&](const Properties &p) { return p.contains(QStringLiteral("Volume")); }, 3000) < 0)
            v << QStringLiteral("Volume: a write is not announced");
        v << checkAnnounced(bus, service, start, l, QStringLiteral("Volume"), reported);
        checkSignals(mark);
    }

    // Timed rounds for the benchmark: PlayPause to PlaybackStatus, then SetPosition to Seeked in
    // steady playback, a few seconds after the last pause (a player's window may show its controls
    // while paused and for a moment after; a desktop's progress bar is dragged while it just plays).
    if (latencies && canSeek && !track.isEmpty() && length > 0) {
        for (int r = 0; r < rounds; ++r) {
            double a = 0, b = 0;
            // Pausing and resuming are timed separately, so a round gives up to two samples; a
            // toggle that fails adds none.
            if (playPause(QStringLiteral("Paused"), &a))
                latencies->playPauseMs.push_back(a);
            if (playPause(QStringLiteral("Playing"), &b))
                latencies->playPauseMs.push_back(b);
        }
        // The condition never holds, so this is a plain pause of 3.5 seconds with the event loop
        // still running.
        waitUntil([] { return false; }, 3500);
        for (int r = 0; r < rounds; ++r) {
            double s = 0;
            // Targets alternate between a quarter and a half of the length, 30 s and 60 s in an
            // item of 120 s, so each request is a real jump and not a repeat of the last.
            if (setPosition(length / 4 + (r % 2) * (length / 4), &s))
                latencies->seekedMs.push_back(s);
        }
    }

    // Next: new metadata with another track id, and whatever else changes with it announced.
    if (!tryNext) {
    } else if (now.value(QStringLiteral("CanGoNext")).value.toBool()) {
        // Noted before the call, so metadata announced ahead of the reply is still found.
        mark = l.changed.size();
        callPlayer(bus, service, QStringLiteral("Next"));
        const int i = waitForChange(
            l, mark,
            [&](const Properties &p) {
                if (!p.contains(QStringLiteral("Metadata")))
                    return false;
                // New metadata for the same track does not count as moving on, and neither does
                // metadata without a usable id.
                const QString id = trackIdOf(p);
                return !id.isEmpty() && id != track;
            },
            5000);
        if (i < 0)
            v << QStringLiteral("Next: no PropertiesChanged with Metadata of another track id");
        // Catches properties that change along with the track, such as CanGoNext, if they were not
        // announced.
        v << checkAnnounced(bus, service, start, l, QStringLiteral("Next"), reported);
        checkSignals(mark);
    } else {
        v << QStringLiteral("behaviour: CanGoNext is false with two items queued");
    }
    // Several signals can break the same rule with the same words; one line for each distinct
    // complaint is enough.
    v.removeDuplicates();
    return v;
}

QStringList checkAll(const QDBusConnection &bus, const QString &service)
{
    // An empty list means that none of the three stages found a violation.
    return checkInterfaces(bus, service) + checkValues(bus, service) + checkBehaviour(bus, service);
}

} // namespace mprisvalidator

#include "mpris_validator.moc"
