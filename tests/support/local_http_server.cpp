/*
 * Serves loopback connections from Qt signals on the event loop. onConnection() takes over each
 * socket, and onReadable() collects bytes until the headers are complete, records the request and
 * replies by the current mode. pumpEndless() then feeds the endless replies from a timer. Progress
 * is kept on the socket itself, in the "buffer" and "answered" properties, and a connection gets
 * at most one reply.
 */
#include "local_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
    m_pump.setInterval(5);
    connect(&m_pump, &QTimer::timeout, this, &LocalHttpServer::pumpEndless);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port, so port() and url() are useful only after this
    // succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString &path) const
{
    // The path is given without a leading slash. It is substituted last, so a %20 in it is not
    // taken for a place marker.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(path));
}

void LocalHttpServer::answer(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    m_mode = Mode::Answer;
    m_status = status;
    m_body = body;
    m_extraHeaders = extraHeaders;
}

quint16 LocalHttpServer::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        if (m_mode == Mode::CloseAtOnce) {
            // An empty record lets a test count connections that were dropped unread.
            m_requests.append(Request{});
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::onReadable(QTcpSocket *socket)
{
    // Requests are small: wait until the whole header block is in.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // Bytes that arrive after the reply, such as a request body, are only stored.
    if (end < 0 || socket->property("answered").toBool()) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("answered", true);

    const QByteArray head = buffer.left(end);
    const qsizetype lineEnd = head.indexOf("\r\n");
    const QList<QByteArray> requestLine = head.left(lineEnd < 0 ? head.size() : lineEnd).split(' ');
    // value() yields an empty array for a missing part, so a malformed request line is still
    // recorded.
    m_requests.append(
        {requestLine.value(0), requestLine.value(1), lineEnd < 0 ? QByteArray() : head.mid(lineEnd + 2)});

    // The mode is read now, not at accept time, so a socket accepted before a switch to
    // CloseAtOnce is simply left unanswered.
    switch (m_mode) {
    case Mode::Silent:
    case Mode::CloseAtOnce:
        return;
    case Mode::EndlessBody:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        m_endless.append(socket);
        m_pump.start();
        return;
    case Mode::Garbage: {
        // Binary noise of a fixed pattern: no status line, no headers.
        QByteArray noise(8192, '\0');
        // The formula repeats exactly on every run: 7, 138, 18 and so on.
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 131 + 7) % 251);
        socket->write(noise);
        socket->disconnectFromHost();
        return;
    }
    case Mode::Answer:
        break;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason(m_status) + "\r\n";
    response +=
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    // Inserted as given, so each extra header line must end with its own CRLF.
    response += m_extraHeaders;
    response += "Connection: close\r\n\r\n";
    response += m_body;
    socket->write(response);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

void LocalHttpServer::pumpEndless()
{
    static const QByteArray chunk(16 * 1024, ' ');
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_endless)) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // Topping up only below 64 KiB (4 x 16 KiB) stops a slow reader from making the write
        // buffer grow without limit.
        if (socket->bytesToWrite() < 4 * chunk.size()) {
            socket->write(chunk);
            m_endlessSent += chunk.size();
        }
    }
}
