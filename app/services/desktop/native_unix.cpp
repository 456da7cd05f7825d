// On Linux and other Unix systems the host has no event loop of its own: the application serves
// the instance socket the host bound, keeps the system awake through D-Bus and raises its window.
#include "native_platform.h"

#include "host_services.h"
#include "instance_channel.h"
#include "native_instance_server.h"
#include "native_keep_awake.h"

#include <QGuiApplication>
#include <QWindow>

#include <memory>

namespace {

std::unique_ptr<NativeInstanceServer> g_server;
std::unique_ptr<NativeKeepAwake> g_keepAwake;

void raiseWindow()
{
    QWindow *window = nativeHostWindow();
    if (!window && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Not named yet: the application's visible main window, if it has one.
        const auto windows = QGuiApplication::topLevelWindows();
        for (QWindow *w : windows) {
            if (w->isVisible() && w->type() == Qt::Window) {
                window = w;
                break;
            }
        }
    }
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

namespace nativeplatform {

void start(HostServices *host)
{
    InstanceChannel *channel = host->instanceChannel();
    g_keepAwake = std::make_unique<NativeKeepAwake>();
    channel->setKeepAwakeSink([keepAwake = g_keepAwake.get()](int level) { keepAwake->setLevel(level); });
    channel->setRaiseHandler(raiseWindow);
    if (host->instanceSocket() >= 0)
        g_server = std::make_unique<NativeInstanceServer>(
            host->instanceSocket(),
            [channel](std::vector<std::string> items) { channel->handleOpenedPaths(std::move(items)); });
}

void refuseHandOffs(HostServices *)
{
    if (g_server)
        g_server->refuse();
}

void stop(HostServices *host)
{
    InstanceChannel *channel = host->instanceChannel();
    g_server.reset();
    channel->setRaiseHandler(nullptr);
    channel->setKeepAwakeSink(nullptr);
    g_keepAwake.reset(); // releases what it holds
}

} // namespace nativeplatform
