/*
 * Picks the rendering backend, numeric locale and control style, then opens the window and hands
 * the media arguments to the root screen. prepareToolkit has to come first, because Qt takes the
 * graphics API only before the first window's scene graph exists.
 */
#include "startup.h"

#include "start_arguments.h"
#include "window_control.h"
#include "window_host.h"

#include <QQuickStyle>
#include <QQuickWindow>

#include <mpv/client.h>

#include <clocale>

void Startup::prepareToolkit()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void Startup::initialiseMediaEngine()
{
    const unsigned long loaded = mpv_client_api_version();
    // The high 16 bits hold the major version: 0x20003 reads as 2.3. A differing minor passes
    // silently, and a differing major only warns.
    if ((loaded >> 16) != (MPV_CLIENT_API_VERSION >> 16))
        qWarning("libmpv client API %lu.%lu found, %lu.%lu expected", loaded >> 16, loaded & 0xffff,
                 static_cast<unsigned long>(MPV_CLIENT_API_VERSION >> 16),
                 static_cast<unsigned long>(MPV_CLIENT_API_VERSION & 0xffff));
}

bool Startup::run(WindowHost &host, const QStringList &arguments)
{
    initialiseMediaEngine();

    if (!host.createWindow())
        return false;
    host.windowControl()->readyToShow();

    return host.startRoot(StartArguments::mediaArguments(arguments));
}
