#include "session_end.h"

#include "history.h"
#include "native.h"
#include "settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace sessionend {

void watchPlatform(); // session_end_unix.cpp / session_end_win.cpp

namespace {
bool g_requested = false;
bool g_inLoop = false;
std::atomic<bool> g_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void noteEndSignal() noexcept
{
    g_signalled.store(true);
}

bool endSignalled() noexcept
{
    return g_signalled.load();
}

bool requested()
{
    return g_requested;
}

void finishPendingWrites()
{
    Settings::instance()->flush();
    History::instance()->flush();
}

void endNow()
{
    g_requested = true;
    // Before anything else: a start that arrives while this one saves becomes the next player.
    refuseHandOffs();
    bool closing = false;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isVisible() && window->type() == Qt::Window) {
                // As the caption's close button does: the close event reaches the window at once,
                // where the shell saves and lets the window go.
                window->close();
                closing = true;
            }
        }
    }
    finishPendingWrites();
    if (!closing)
        QCoreApplication::quit();
}

namespace {

// Registered just before the event loop starts, so it runs before any destructor that exit() would
// run: the toolkit ended the process from inside the loop.
void onExitFromTheLoop()
{
    if (!g_inLoop)
        return;
    g_inLoop = false;
    finishPendingWrites();
    std::fflush(nullptr);
    // Destroying the program's statics now, under the render thread and the engine's threads that
    // still run, crashed it ("double free or corruption", segmentation faults).
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void guardLoopExit()
{
    static const bool registered = std::atexit(onExitFromTheLoop) == 0;
    g_inLoop = registered;
}

void loopEnded()
{
    g_inLoop = false;
}

void watch()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Qt's own ends (a quit, the Windows session's last message) pass here before the loop stops.
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        refuseHandOffs();
        finishPendingWrites();
    });
    // The host reports the end of the Windows session to the application's window.
    onSessionEnd(&endNow);
    watchPlatform();
}

} // namespace sessionend
