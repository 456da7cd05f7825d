#include "native_instance_server.h"

#include "instance_record.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sameUser(qintptr fd)
{
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    return ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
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
    : QObject(parent), m_server(new QLocalServer(this)), m_deliver(std::move(deliver))
{
    const int fd = listeningSocket >= 0 ? ::fcntl(listeningSocket, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0)
        return;
    if (!m_server->listen(qintptr(fd))) {
        ::close(fd);
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &NativeInstanceServer::acceptConnections);
}

NativeInstanceServer::~NativeInstanceServer() = default;

bool NativeInstanceServer::isListening() const
{
    return m_server->isListening();
}

void NativeInstanceServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRecord(socket); });
        readRecord(socket);
    }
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
