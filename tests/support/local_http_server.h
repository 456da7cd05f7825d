#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 inside the test process: it answers every request the same
// way, as the test sets it, and records what it was asked. It runs on the test's event loop, so a
// test waits for results with waitFor, never with a sleep.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Answer,      // the status and body set with answer()
        Silent,      // reads the request and never says a word
        EndlessBody, // status 200, then a body that never ends (no length, never closed)
        CloseAtOnce, // closes each connection as soon as it is accepted, before reading a byte
        Garbage,     // reads the request, answers bytes that are not HTTP at all, then closes
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QByteArray headers; // the raw header lines
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port>/ + path.
    QUrl url(const QString &path = {}) const;

    void answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {});
    void setMode(Mode mode) { m_mode = mode; }

    const QList<Request> &requests() const { return m_requests; }
    // Bytes of body sent so far in EndlessBody mode.
    qint64 endlessBytesSent() const { return m_endlessSent; }

    // A port on 127.0.0.1 where nothing listens (bound, then closed again).
    static quint16 closedPort();

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void pumpEndless();

    QTcpServer m_server;
    Mode m_mode = Mode::Answer;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_extraHeaders;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_endless;
    QTimer m_pump;
    qint64 m_endlessSent = 0;
};
