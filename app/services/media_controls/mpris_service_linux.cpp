/*
 * Publishes the player's state on the session bus and turns state changes into PropertiesChanged
 * signals. The constructor exports one object carrying both adaptors and then claims a bus name;
 * m_name stays empty when either step fails, and announcing and seeking check that through
 * isServing(). update() stores the state and collects property names in m_pending, while flush()
 * asks the player adaptor for the values only when it builds the signal, so a burst goes out with
 * its latest values.
 */
#include "mpris_service.h"

#include "mpris_player_adaptor.h"
#include "mpris_root_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

using mediacontrols::Change;

namespace {

// The Player properties that follow each change of the state (Position is never announced).
struct Announced
{
    Change change;
    const char *property;
};

constexpr Announced kAnnounced[] = {
    {Change::Status, "PlaybackStatus"},
    {Change::Track, "Metadata"},
    {Change::Rate, "Rate"},
    {Change::Volume, "Volume"},
    {Change::Repeat, "LoopStatus"},
    {Change::Shuffle, "Shuffle"},
    {Change::CanGoNext, "CanGoNext"},
    {Change::CanGoPrevious, "CanGoPrevious"},
    {Change::CanPlay, "CanPlay"},
    {Change::CanPause, "CanPause"},
    {Change::CanSeek, "CanSeek"},
};

// False covers a missing bus interface, an error reply and a name that somebody else owns. With
// DontQueueService the bus refuses at once instead of putting this process in line, so the caller
// can go on to its next candidate.
bool takeName(QDBusConnection &connection, const QString &name)
{
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus)
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

MprisService::MprisService(const QDBusConnection &connection, QObject *parent)
    : MediaControlsBackend(parent), m_connection(connection), m_object(new QObject(this))
{
    // Adaptors are children of the object they describe, which is how ExportAdaptors finds them;
    // m_object owns both, and this service owns m_object.
    new MprisRootAdaptor(m_object, this);
    m_player = new MprisPlayerAdaptor(m_object, this);
    m_gather.setSingleShot(true);
    m_gather.setInterval(gatherMs);
    connect(&m_gather, &QTimer::timeout, this, &MprisService::flush);

    if (!m_connection.isConnected() ||
        !m_connection.registerObject(objectPath, m_object, QDBusConnection::ExportAdaptors))
        return;
    // The object exists before the name appears: a client that sees the name reads it at once.
    const QString instance =
        serviceName + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    for (const QString &name : {serviceName, instance}) {
        if (takeName(m_connection, name)) {
            m_name = name;
            return;
        }
    }
    // Neither name was granted: the object is withdrawn and m_name stays empty.
    m_connection.unregisterObject(objectPath);
}

MprisService::~MprisService()
{
    if (!m_connection.isConnected())
        return;
    // The name goes before the object, the reverse of the constructor, so no client finds the name
    // without its object.
    if (!m_name.isEmpty())
        m_connection.interface()->unregisterService(m_name);
    m_connection.unregisterObject(objectPath);
}

void MprisService::update(const MediaControlsState &state, mediacontrols::Changes changes)
{
    // Stored first, because announcing a status flushes inside this loop. Status heads the table:
    // with Status and Track both set, PlaybackStatus leaves at once and Metadata follows up to 50
    // ms later.
    m_state = state;
    for (const Announced &a : kAnnounced) {
        if (changes.testFlag(a.change))
            announce(QString::fromLatin1(a.property));
    }
}

void MprisService::seeked(qint64 positionUs)
{
    if (isServing())
        emit m_player->Seeked(positionUs);
}

void MprisService::announce(const QString &property)
{
    if (!isServing())
        return;
    // A set, so a property that changes ten times while gathering is still one entry. A running
    // timer is not restarted below, or steady changes could postpone the signal endlessly.
    m_pending.insert(property);
    // A new playback status is what a desktop's play button shows: it goes at once, with whatever
    // else was waiting. The rest waits at most 50 ms, so a burst becomes one signal.
    if (property == QLatin1String("PlaybackStatus"))
        flush();
    else if (!m_gather.isActive())
        m_gather.start();
}

void MprisService::flush()
{
    m_gather.stop();
    if (m_pending.isEmpty() || !isServing())
        return;
    QVariantMap changed;
    for (const QString &property : std::as_const(m_pending))
        changed.insert(property, m_player->value(property));
    m_pending.clear();
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The order the signal defines: interface, changed values, then names invalidated without a
    // value, here none.
    signal << playerInterface << changed << QStringList();
    m_connection.send(signal);
}

#include "moc_mpris_service.cpp"
