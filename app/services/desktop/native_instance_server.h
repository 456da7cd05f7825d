#pragma once
// Linux and other Unix systems: serves the instance socket the host bound, on the UI thread. Every
// connection carries one hand-off record (tag, byte count, NUL-ended byte items) and gets a one-byte
// answer: 1 accepted, 0 refused. Only processes of the same user are served.

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

class NativeInstanceServer : public QObject
{
    Q_OBJECT
public:
    using Deliver = std::function<void(std::vector<std::string> items)>;

    // Takes a duplicate of `listeningSocket`; the caller keeps its own descriptor.
    NativeInstanceServer(int listeningSocket, Deliver deliver, QObject *parent = nullptr);
    ~NativeInstanceServer() override;

    bool isListening() const;

    // A peer that sends nothing complete within this time is dropped.
    static constexpr int kConnectionTimeoutMs = 10000;

private:
    void acceptConnections();
    void readRecord(QLocalSocket *socket);
    static void answer(QLocalSocket *socket, unsigned char reply);

    QLocalServer *m_server = nullptr;
    Deliver m_deliver;
};
