#include "native_instance_server.h"

#include "instance_record.h"

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QVariant>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sameUser(int fd)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

// The sender gave up waiting (its time-out ran out) and will send the record again: handling this
// copy would open the items twice.
bool peerHungUp(qintptr fd)
{
    char byte;
    return ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

NativeInstanceServer::NativeInstanceServer(int listeningSocket, Deliver deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver))
{
    m_listening = listeningSocket >= 0 ? ::fcntl(listeningSocket, F_DUPFD_CLOEXEC, 0) : -1;
    if (m_listening < 0)
        return;
    // Accepting must never block the UI thread.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
    // Our own accept loop rather than QLocalServer's, which stops listening for good on the first
    // failed accept (a process out of file descriptors): every later start would then find no
    // instance and become a second player.
    m_notifier = new QSocketNotifier(qintptr(m_listening), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NativeInstanceServer::acceptConnections);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        m_notifier->setEnabled(true);
        acceptConnections();
    });
}

NativeInstanceServer::~NativeInstanceServer()
{
    delete m_notifier;
    if (m_listening >= 0)
        ::close(m_listening);
}

bool NativeInstanceServer::isListening() const
{
    return m_notifier != nullptr;
}

void NativeInstanceServer::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: a peer still waiting makes room. Without one, wait a
            // moment instead of spinning on a socket that stays readable.
            if (dropOldestPeer())
                continue;
            m_notifier->setEnabled(false);
            m_retry.start();
            return;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        if (m_peers.size() >= kMaxPeers)
            dropOldestPeer();
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(qintptr(fd))) {
            ::close(fd);
            delete socket;
            continue;
        }
        m_peers.append(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_peers.removeOne(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRecord(socket); });
        readRecord(socket);
    }
}

bool NativeInstanceServer::dropOldestPeer()
{
    // Never one already answered: its sender would miss the answer, send again, and the items
    // would open twice. Those go on their own as soon as the answer is out.
    for (qsizetype i = 0; i < m_peers.size(); ++i) {
        QLocalSocket *peer = m_peers[i];
        if (peer->property("kavroAnswered").toBool())
            continue;
        m_peers.removeAt(i);
        peer->setProperty("kavroAnswered", true);
        peer->abort(); // its descriptor is free at once
        peer->deleteLater();
        return true;
    }
    return false;
}

void NativeInstanceServer::answer(QLocalSocket *socket, unsigned char reply)
{
    socket->write(reinterpret_cast<const char *>(&reply), 1);
    socket->flush();
    socket->disconnectFromServer();
}

void NativeInstanceServer::readRecord(QLocalSocket *socket)
{
    if (socket->property("kavroAnswered").toBool() ||
        socket->bytesAvailable() < qint64(instance::kSocketHeaderSize))
        return;
    const QByteArray header = socket->peek(qint64(instance::kSocketHeaderSize));
    std::uint64_t tag = 0;
    std::uint32_t size = 0;
    instance::parseSocketHeader(reinterpret_cast<const unsigned char *>(header.constData()), tag, size);
    if (tag != instance::kSocketRecordTag || size > instance::kMaxSocketPayload) {
        socket->setProperty("kavroAnswered", true);
        answer(socket, instance::kReplyRefused);
        return;
    }
    if (socket->bytesAvailable() < qint64(instance::kSocketHeaderSize) + qint64(size))
        return;
    socket->read(qint64(instance::kSocketHeaderSize));
    const QByteArray payload = socket->read(qint64(size));
    socket->setProperty("kavroAnswered", true);
    if (socket->state() != QLocalSocket::ConnectedState || peerHungUp(socket->socketDescriptor())) {
        socket->abort();
        return;
    }
    if (m_deliver)
        m_deliver(instance::decodeSocketItems(reinterpret_cast<const unsigned char *>(payload.constData()),
                                              std::size_t(payload.size())));
    answer(socket, instance::kReplyAccepted);
}

#include "moc_native_instance_server.cpp"
