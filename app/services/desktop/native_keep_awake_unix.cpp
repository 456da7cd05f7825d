/*
 * Turns a playback level into up to two inhibitions, each with its own wanted flag, pending flag
 * and held value. setLevel() opens the buses on first need, then passes the level to wantSleep()
 * and wantScreen(). Each of these records the wish, releases what is held, or sends one
 * asynchronous request whose reply handler reads the wish again. That second look lets the level
 * change freely while a request is under way. The two halves share nothing but the connection
 * attempt, so one works when the other's bus is absent.
 */
#include "native_keep_awake.h"

#include "dbus_address.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kLoginService = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kWho = QStringLiteral("KAVRO PLAYER");
const QString kWhy = QStringLiteral("Playing media");

QDBusConnection connectTo(const QString &address, const QString &name)
{
    // With no address, a connection that was never opened stands in; isConnected() is false on it,
    // so callers need no separate case.
    if (address.isEmpty())
        return QDBusConnection(name);
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

NativeKeepAwake::NativeKeepAwake(QObject *parent) : QObject(parent), m_session(QString()), m_system(QString())
{
}

NativeKeepAwake::~NativeKeepAwake()
{
    // The sleep inhibitor ends with its descriptor; the screen saver one is asked to end (and ends
    // anyway when the connection goes).
    if (m_cookie && m_session.isConnected())
        m_session.call(QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                      kScreenSaverService, QStringLiteral("UnInhibit"))
                           << m_cookie,
                       QDBus::NoBlock);
    // The descriptor goes before the connections are closed below.
    m_sleepLock = QDBusUnixFileDescriptor();
    const QString session = m_session.name();
    const QString system = m_system.name();
    if (!session.isEmpty())
        QDBusConnection::disconnectFromBus(session);
    if (!system.isEmpty())
        QDBusConnection::disconnectFromBus(system);
}

bool NativeKeepAwake::connectBuses()
{
    if (!m_busesTried) {
        // Set before the attempt, so each object tries once and a failure is not retried at every
        // level change.
        m_busesTried = true;
        // Qt looks connections up by name, so the object's address keeps two live instances apart:
        // one at 0x55d0 gets the suffix "55d0".
        const QString suffix = QString::number(quintptr(this), 16);
        m_session = connectTo(dbusaddress::session(), QStringLiteral("kavro-keep-awake-session-") + suffix);
        m_system = connectTo(dbusaddress::system(), QStringLiteral("kavro-keep-awake-system-") + suffix);
    }
    // One bus is enough to go on; wantSleep() and wantScreen() each check their own.
    return m_session.isConnected() || m_system.isConnected();
}

void NativeKeepAwake::setLevel(int level)
{
    // Out-of-range levels are clamped: -1 becomes 0 and 5 becomes 2.
    level = level < 0 ? 0 : (level > 2 ? 2 : level);
    if (level == m_level)
        return;
    // Stored even when no bus answers, so level() tells what was asked for, not what is held.
    m_level = level;
    if (level > 0 && !connectBuses())
        return;
    // Going from 2 to 1 leaves the sleep lock alone and ends only the screen saver inhibition.
    wantSleep(level >= 1);
    wantScreen(level >= 2);
}

void NativeKeepAwake::wantScreen(bool want)
{
    // Recorded before any return below, because a reply still on its way decides by this flag.
    m_screenWanted = want;
    if (!m_session.isConnected())
        return;
    if (!want) {
        if (m_cookie) {
            m_session.call(QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                          kScreenSaverService, QStringLiteral("UnInhibit"))
                               << m_cookie,
                           QDBus::NoBlock);
            m_cookie = 0;
            emit heldChanged();
        }
        return;
    }
    // Off and on again during a pending request sends nothing new: the reply finds the wish true
    // and is kept.
    if (m_cookie || m_screenPending)
        return;
    m_screenPending = true;
    auto *watcher = new QDBusPendingCallWatcher(
        m_session.asyncCall(QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                           kScreenSaverService, QStringLiteral("Inhibit"))
                            << kWho << kWhy),
        this);
    // With this object as context, the handler cannot run after the object is destroyed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Cleared before the error check, so a later level change can ask again after a refusal.
        m_screenPending = false;
        QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            return;
        if (!m_screenWanted) {
            // Nobody will keep this cookie, so it must be handed back here or the inhibition would
            // last as long as the connection.
            m_session.call(QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                          kScreenSaverService, QStringLiteral("UnInhibit"))
                               << reply.value(),
                           QDBus::NoBlock);
            return;
        }
        m_cookie = reply.value();
        emit heldChanged();
    });
}

void NativeKeepAwake::wantSleep(bool want)
{
    m_sleepWanted = want;
    if (!m_system.isConnected())
        return;
    if (!want) {
        if (m_sleepLock.isValid()) {
            // Replacing the descriptor with an empty one closes it, which is how the login manager
            // learns that the lock is over; no call is sent.
            m_sleepLock = QDBusUnixFileDescriptor();
            emit heldChanged();
        }
        return;
    }
    if (m_sleepLock.isValid() || m_sleepPending)
        return;
    m_sleepPending = true;
    // The arguments are, in order, what to inhibit, who asks, why, and the mode; "block" holds
    // sleep off rather than just delaying it.
    auto *watcher = new QDBusPendingCallWatcher(
        m_system.asyncCall(QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager,
                                                          QStringLiteral("Inhibit"))
                           << QStringLiteral("sleep") << kWho << kWhy << QStringLiteral("block")),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_sleepPending = false;
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        // Dropping the descriptor is the release: nothing to do when it is no longer wanted.
        if (reply.isError() || !m_sleepWanted)
            return;
        m_sleepLock = reply.value();
        emit heldChanged();
    });
}

#include "moc_native_keep_awake.cpp"
