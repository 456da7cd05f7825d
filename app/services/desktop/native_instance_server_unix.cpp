#include "native_instance_server.h"

#include "instance_record.h"

#include <QList>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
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

// The socket's side of the server, on the server's thread: accepts peers, reads each one's record,
// answers it, and passes the items on.
class NativeInstanceServer::Reader : public QObject
{
public:
    Reader(int listening, std::function<void(std::vector<std::string>)> received);
    ~Reader() override;

    bool isListening() const { return m_notifier != nullptr; }

private:
    void acceptConnections();
    bool dropOldestPeer();
    void readRecord(QLocalSocket *socket);
    static void answer(QLocalSocket *socket, unsigned char reply);

    int m_listening = -1;
    QSocketNotifier *m_notifier = nullptr;
    QList<QLocalSocket *> m_peers; // oldest first
    QTimer *m_retry = nullptr;
    std::function<void(std::vector<std::string>)> m_received;
};

NativeInstanceServer::NativeInstanceServer(int listeningSocket, Deliver deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver))
{
    const int listening = listeningSocket >= 0 ? ::fcntl(listeningSocket, F_DUPFD_CLOEXEC, 0) : -1;
    if (listening < 0)
        return;
    m_reader = new Reader(listening, [this](std::vector<std::string> items) {
        // Queued to the thread that made the server; dropped if the server is gone by then.
        QMetaObject::invokeMethod(
            this, [this, items = std::move(items)]() mutable { received(std::move(items)); },
            Qt::QueuedConnection);
    });
    m_thread.setObjectName(QStringLiteral("instance socket"));
    m_reader->moveToThread(&m_thread);
    m_thread.start();
}

NativeInstanceServer::~NativeInstanceServer()
{
    if (m_reader) {
        // Its notifier and sockets must go on their own thread.
        Reader *reader = m_reader;
        QMetaObject::invokeMethod(reader, [reader] { delete reader; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

bool NativeInstanceServer::isListening() const
{
    return m_reader && m_reader->isListening();
}

void NativeInstanceServer::received(std::vector<std::string> items)
{
    if (m_deliver)
        m_deliver(std::move(items));
}

NativeInstanceServer::Reader::Reader(int listening, std::function<void(std::vector<std::string>)> received)
    : m_listening(listening), m_received(std::move(received))
{
    // Accepting must never block the thread.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
    // Our own accept loop rather than QLocalServer's, which stops listening for good on the first
    // failed accept (a process out of file descriptors): every later start would then find no
    // instance and become a second player.
    m_notifier = new QSocketNotifier(qintptr(m_listening), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Reader::acceptConnections);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        m_notifier->setEnabled(true);
        acceptConnections();
    });
}

NativeInstanceServer::Reader::~Reader()
{
    delete m_notifier;
    ::close(m_listening);
}

void NativeInstanceServer::Reader::acceptConnections()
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
            m_retry->start();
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

bool NativeInstanceServer::Reader::dropOldestPeer()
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

void NativeInstanceServer::Reader::answer(QLocalSocket *socket, unsigned char reply)
{
    socket->write(reinterpret_cast<const char *>(&reply), 1);
    socket->flush();
    socket->disconnectFromServer();
}

void NativeInstanceServer::Reader::readRecord(QLocalSocket *socket)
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
    // Answered once the items are queued for the UI thread, not once they are opened there: the
    // sender's wait never depends on how busy that thread is.
    m_received(instance::decodeSocketItems(reinterpret_cast<const unsigned char *>(payload.constData()),
                                           std::size_t(payload.size())));
    answer(socket, instance::kReplyAccepted);
}

#include "moc_native_instance_server.cpp"
