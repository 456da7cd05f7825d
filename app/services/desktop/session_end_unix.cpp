// SIGTERM, SIGHUP and SIGINT end the program the way a window close does. A signal handler may do
// almost nothing, so it only writes a byte to a pipe; the event loop reads it and ends the program.
#include "session_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace sessionend {
namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const int saved = errno;
    // From this moment a later start is refused (the instance socket's thread reads the flag):
    // it becomes the next player instead of handing its files to this one, which is ending.
    noteEndSignal();
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1); // a full pipe has one pending already
    errno = saved;
}

// The host holds the end signals back until this handler is in place (a signal sent meanwhile
// waits, and is delivered here as soon as they are let through).
void releaseEndSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

} // namespace

void watchPlatform()
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        releaseEndSignals();
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        endNow();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    releaseEndSignals();
}

} // namespace sessionend
