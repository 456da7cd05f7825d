#pragma once
// Linux and other Unix systems: serves the instance socket the host bound. Every connection carries
// one hand-off record (tag, byte count, NUL-ended byte items) and gets a one-byte answer: 1 accepted,
// 0 refused. Only processes of the same user are served.
//
// The socket is read and answered on a thread of its own: a start that hands its command line over
// gets its answer as soon as the record is received and checked, however busy the UI thread is
// (loading a file, building a screen). The items then reach `deliver` on the thread that made the
// server, in the order they were received.

#include <QObject>
#include <QThread>

#include <atomic>

#include <functional>
#include <string>
#include <vector>

class NativeInstanceServer : public QObject
{
    Q_OBJECT
public:
    using Deliver = std::function<void(std::vector<std::string> items)>;

    // Takes a duplicate of `listeningSocket`; the caller keeps its own descriptor.
    NativeInstanceServer(int listeningSocket, Deliver deliver, QObject *parent = nullptr);
    ~NativeInstanceServer() override;

    bool isListening() const;

    // The program starts to close: every record from now on is answered 0, and the socket stops
    // listening (its file removed), so that later starts find no player and take its place once it
    // has ended. Returns once the socket's thread has stopped accepting. Safe to call again.
    void refuse();

    // How often the socket's file is looked for besides the file system's notices: a cleaner of
    // the runtime or temporary folder may delete it, and the player then binds it again.
    static constexpr int kSocketCheckMs = 2000;

    // A peer that sends nothing complete within this time is dropped.
    static constexpr int kConnectionTimeoutMs = 10000;
    // Peers served at once. A start sends its whole record as soon as it is connected, so only
    // peers that stall stay long; beyond this many, the one waiting longest is dropped, and a crowd
    // of them can neither take every file descriptor of the player nor keep a start out.
    static constexpr int kMaxPeers = 64;
    // Pause before accepting again when the process has no descriptor left and no peer to drop.
    static constexpr int kRetryMs = 200;

private:
    class Reader;

    void received(std::vector<std::string> items);

    QThread m_thread;
    Reader *m_reader = nullptr; // lives on m_thread
    std::atomic<bool> m_refusing{false};
    Deliver m_deliver;
};
