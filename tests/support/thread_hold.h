#pragma once
// Holds threads of this process still, chosen by name (a library's worker threads), until released:
// each one is sent a signal whose handler waits. A race between a library's threads that depends on
// which of them runs first becomes one fixed order. Linux only (/proc, tgkill).
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <ctime>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

class ThreadHold
{
public:
    // Holds every thread whose name ends with `nameEnd` ("demux" finds libmpv's "mpv/demux"), and
    // returns once each of them is inside the handler.
    explicit ThreadHold(const QString &nameEnd)
    {
        struct sigaction action = {};
        action.sa_handler = &ThreadHold::wait;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // a held thread's interrupted call goes on afterwards
        ::sigaction(kSignal, &action, &m_previous);
        holding().store(true);
        const QString tasks = QStringLiteral("/proc/self/task");
        for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks + '/' + tid + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly) ||
                !QString::fromUtf8(comm.readAll()).trimmed().endsWith(nameEnd))
                continue;
            if (::syscall(SYS_tgkill, ::getpid(), tid.toInt(), kSignal) == 0)
                ++m_count;
        }
        for (int i = 0; i < 2000 && inside().load() < m_count; ++i)
            pause1ms();
    }
    ~ThreadHold() { release(); }
    ThreadHold(const ThreadHold &) = delete;
    ThreadHold &operator=(const ThreadHold &) = delete;

    // How many threads are held.
    int count() const { return inside().load(); }

    // Lets them go on, and returns once they have left the handler.
    void release()
    {
        if (!holding().exchange(false))
            return;
        for (int i = 0; i < 2000 && inside().load() > 0; ++i)
            pause1ms();
        ::sigaction(kSignal, &m_previous, nullptr);
    }

private:
    static constexpr int kSignal = SIGUSR2;

    static std::atomic<bool> &holding()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static std::atomic<int> &inside()
    {
        static std::atomic<int> value{0};
        return value;
    }
    static void pause1ms()
    {
        const timespec step{0, 1000000};
        ::nanosleep(&step, nullptr);
    }
    // Runs on the held thread: lock-free atomics and nanosleep only.
    static void wait(int)
    {
        inside().fetch_add(1);
        while (holding().load())
            pause1ms();
        inside().fetch_sub(1);
    }

    struct sigaction m_previous = {};
    int m_count = 0;
};
