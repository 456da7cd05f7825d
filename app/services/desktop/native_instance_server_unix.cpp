#include "native_instance_server.h"

#include "instance_record.h"
#include "session_end.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>

#include <cerrno>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// The file a listening socket is bound to; empty for one without a name.
std::string boundPath(int fd)
{
    sockaddr_un addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 || addr.sun_family != AF_UNIX ||
        len <= socklen_t(offsetof(sockaddr_un, sun_path)) || addr.sun_path[0] == '\0')
        return {};
    return std::string(addr.sun_path, ::strnlen(addr.sun_path, sizeof addr.sun_path));
}

// The inode of the socket file at `path`; 0 when there is none (gone, or something else).
ino_t socketFileAt(const std::string &path)
{
    struct stat st
    {
    };
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_ino : 0;
}

} // namespace

// The socket's side of the server, on the server's thread: accepts peers, reads each one's record,
// answers it, and passes the items on.
class NativeInstanceServer::Reader : public QObject
{
public:
    Reader(int listening, const std::atomic<bool> &refusing,
           std::function<void(std::vector<std::string>)> received);
    ~Reader() override;

    bool isListening() const { return m_notifier != nullptr; }
    // No more accepting: the socket closes and its file goes.
    void stopListening();

private:
    void listenOn(int fd);
    void acceptConnections();
    bool dropOldestPeer();
    void readRecord(QLocalSocket *socket);
    static void answer(QLocalSocket *socket, unsigned char reply);
    bool refusing() const { return m_refusing.load() || sessionend::endSignalled(); }
    // The socket's file was deleted (a cleaner of the runtime or temporary folder): bound again,
    // or every later start would wait for an answer and then open a second player.
    void checkSocketFile();

    int m_listening = -1;
    std::string m_path;
    ino_t m_file = 0; // the socket file this reader listens on
    QSocketNotifier *m_notifier = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_check = nullptr;
    QList<QLocalSocket *> m_peers; // oldest first
    QTimer *m_retry = nullptr;
    const std::atomic<bool> &m_refusing;
    std::function<void(std::vector<std::string>)> m_received;
};

NativeInstanceServer::NativeInstanceServer(int listeningSocket, Deliver deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver))
{
    const int listening = listeningSocket >= 0 ? ::fcntl(listeningSocket, F_DUPFD_CLOEXEC, 0) : -1;
    if (listening < 0)
        return;
    m_reader = new Reader(listening, m_refusing, [this](std::vector<std::string> items) {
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
    if (!m_reader)
        return false;
    bool listening = false;
    Reader *reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader, &listening] { listening = reader->isListening(); }, Qt::BlockingQueuedConnection);
    return listening;
}

void NativeInstanceServer::refuse()
{
    m_refusing = true;
    if (!m_reader)
        return;
    Reader *reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader] { reader->stopListening(); }, Qt::BlockingQueuedConnection);
}

void NativeInstanceServer::received(std::vector<std::string> items)
{
    if (m_deliver)
        m_deliver(std::move(items));
}

NativeInstanceServer::Reader::Reader(int listening, const std::atomic<bool> &refusing,
                                     std::function<void(std::vector<std::string>)> received)
    : m_path(boundPath(listening)), m_refusing(refusing), m_received(std::move(received))
{
    m_file = socketFileAt(m_path);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (!m_notifier)
            return;
        m_notifier->setEnabled(true);
        acceptConnections();
    });
    listenOn(listening);
    if (m_path.empty())
        return;
    // The folder's changes come at once where the system tells them; the timer is for where it
    // does not (and for a watch that could not be set).
    const auto slash = m_path.rfind('/');
    m_watcher = new QFileSystemWatcher(this);
    if (slash != std::string::npos)
        m_watcher->addPath(QString::fromStdString(m_path.substr(0, slash)));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Reader::checkSocketFile);
    m_check = new QTimer(this);
    m_check->setInterval(kSocketCheckMs);
    connect(m_check, &QTimer::timeout, this, &Reader::checkSocketFile);
    m_check->start();
}

NativeInstanceServer::Reader::~Reader()
{
    delete m_notifier;
    if (m_listening >= 0)
        ::close(m_listening);
}

void NativeInstanceServer::Reader::listenOn(int fd)
{
    delete m_notifier;
    if (m_listening >= 0)
        ::close(m_listening);
    m_listening = fd;
    // Accepting must never block the thread.
    ::fcntl(m_listening, F_SETFL, ::fcntl(m_listening, F_GETFL) | O_NONBLOCK);
    // Our own accept loop rather than QLocalServer's, which stops listening for good on the first
    // failed accept (a process out of file descriptors): every later start would then find no
    // instance and become a second player.
    m_notifier = new QSocketNotifier(qintptr(m_listening), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Reader::acceptConnections);
}

void NativeInstanceServer::Reader::stopListening()
{
    if (!m_notifier)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    m_retry->stop();
    if (m_check)
        m_check->stop();
    if (m_watcher)
        m_watcher->removePaths(m_watcher->directories());
    // Our file only: the lock keeps any other player from binding here while this one runs. Gone
    // first, so that no start connects any more...
    if (m_file != 0 && socketFileAt(m_path) == m_file)
        ::unlink(m_path.c_str());
    // ...then the starts already waiting to be accepted are let go: the host keeps its own
    // descriptor of this socket open, so they would wait until this process ends. They try again.
    for (;;) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            break;
        ::close(fd);
    }
    ::close(m_listening);
    m_listening = -1;
}

void NativeInstanceServer::Reader::checkSocketFile()
{
    if (!m_notifier || refusing() || (m_file != 0 && socketFileAt(m_path) == m_file))
        return;
    sockaddr_un addr{};
    if (m_path.size() >= sizeof addr.sun_path)
        return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // Whatever took the name is not a player's socket: the lock holder owns the name.
    ::unlink(m_path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return;
    }
    // The folder is private (0700) already; the file follows the host's own.
    ::chmod(m_path.c_str(), 0600);
    m_file = socketFileAt(m_path);
    listenOn(fd);
}

void NativeInstanceServer::Reader::acceptConnections()
{
    while (m_notifier) {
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
    // The player is closing: the sender tries again, and becomes the player once this one ends.
    if (refusing()) {
        answer(socket, instance::kReplyRefused);
        return;
    }
    // Answered once the items are queued for the UI thread, not once they are opened there: the
    // sender's wait never depends on how busy that thread is.
    m_received(instance::decodeSocketItems(reinterpret_cast<const unsigned char *>(payload.constData()),
                                           std::size_t(payload.size())));
    answer(socket, instance::kReplyAccepted);
}

#include "moc_native_instance_server.cpp"
