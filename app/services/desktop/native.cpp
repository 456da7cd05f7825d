/*
 * Connects the application to the services of its host through one global pointer that
 * setInstanceHost() sets and clears. The platform part starts and stops with the application
 * object; requests about opened files, the session's end and keeping awake go on to the host's
 * channel, or do nothing when there is none.
 */
#include "native.h"

#include "host_services.h"
#include "instance_channel.h"
#include "native_platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

HostServices *g_host = nullptr;
QPointer<QWindow> g_window;
bool g_started = false;

InstanceChannel *channel()
{
    return g_host ? g_host->instanceChannel() : nullptr;
}

void startPlatform()
{
    if (g_host && !g_started) {
        nativeplatform::start(g_host);
        g_started = true;
    }
}

void stopPlatform()
{
    // setInstanceHost(nullptr) can come after the post routine has already run this; g_started
    // keeps the platform part from being stopped twice.
    if (g_host && g_started)
        nativeplatform::stop(g_host);
    g_started = false;
    g_window = nullptr;
}

QStringList toStringList(const InstanceChannel::Items &items)
{
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        list.append(QString::fromStdString(item));
    return list;
}

} // namespace

void setInstanceHost(HostServices *host)
{
    if (!host) {
        // Comes before g_host is cleared, since stopPlatform() needs it.
        stopPlatform();
        g_host = nullptr;
        return;
    }
    g_host = host;
    // Serving needs the application's event loop: start with the application object (at once when
    // it exists already) and stop as it goes.
    qAddPreRoutine(startPlatform);
    qAddPostRoutine(stopPlatform);
}

bool hasInstanceHost()
{
    return g_host != nullptr;
}

void attachHostWindow(QWindow *window)
{
    g_window = window;
    if (g_host && window)
        g_host->attachWindow(std::uintptr_t(window->winId()));
}

QStringList listenForOpenedFiles(OpenedFilesHandler handler)
{
    InstanceChannel *ch = channel();
    if (!ch)
        return {};
    if (!g_window && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *w : windows) {
            // Popups, tool tips and dialogs can be top-level windows too; the type test passes
            // over them.
            if (w->isTopLevel() && w->type() == Qt::Window) {
                attachHostWindow(w);
                break;
            }
        }
    }
    // Set before ready(), so that items coming in right after that call find a handler.
    ch->setOpenHandler([handler = std::move(handler)](const InstanceChannel::Items &items) {
        if (handler)
            handler(toStringList(items));
    });
    return toStringList(ch->ready());
}

void refuseHandOffs()
{
    static bool refused = false;
    // Without a host the flag stays unset, so a call made once there is one still takes effect.
    if (refused || !g_host)
        return;
    refused = true;
    g_host->instanceChannel()->refuseHandOffs();
    nativeplatform::refuseHandOffs(g_host);
}

void onSessionEnd(std::function<void()> handler)
{
    if (InstanceChannel *ch = channel())
        ch->setSessionEndHandler(std::move(handler));
}

void keepAwake(int mode)
{
    if (InstanceChannel *ch = channel())
        ch->keepAwake(mode);
}

// Used by the Linux part to raise the window; kept here with the window pointer.
QWindow *nativeHostWindow()
{
    return g_window;
}
