#pragma once
// Linux and other Unix systems: serves the instance socket the host bound, on the UI thread. Every
// connection carries one hand-off record (tag, byte count, NUL-ended byte items) and gets a one-byte
// answer: 1 accepted, 0 refused. Only processes of the same user are served.

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QLocalSocket;
class QSocketNotifier;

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
    // Peers served at once. A start sends its whole record as soon as it is connected, so only
    // peers that stall stay long; beyond this many, the one waiting longest is dropped, and a crowd
    // of them can neither take every file descriptor of the player nor keep a start out.
    static constexpr int kMaxPeers = 64;
    // Pause before accepting again when the process has no descriptor left and no peer to drop.
    static constexpr int kRetryMs = 200;

private:
    void acceptConnections();
    bool dropOldestPeer();
    void readRecord(QLocalSocket *socket);
    static void answer(QLocalSocket *socket, unsigned char reply);

    int m_listening = -1;
    QSocketNotifier *m_notifier = nullptr;
    QList<QLocalSocket *> m_peers; // oldest first
    QTimer m_retry;
    Deliver m_deliver;
};
