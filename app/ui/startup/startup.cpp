#include "startup.h"

#include "desktop_integration.h"
#include "history.h"
#include "playlists.h"
#include "settings.h"
#include "start_arguments.h"
#include "startup_trace.h"
#include "test_probe.h"
#include "toolkit_platform.h"
#include "window_control.h"
#include "window_host.h"

#include <QQuickStyle>
#include <QQuickWindow>

#include <clocale>

void Startup::prepareToolkit()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    toolkitplatform::prepare();
    // The scene graph sizes its texture atlas from the window (2048x1024 for the start size, 8 MB
    // allocated by the first small picture drawn); our small pictures (flags, logos, the apps
    // button's icons) fill a fraction of 512x512. Larger pictures get textures of their own.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    // A 2D scene needs no depth buffer: without one the scene graph draws its opaque items in their
    // stacking order instead of sorting them by depth, for the same pixels, and no depth buffer is
    // cleared at every frame under a picture that covers the window anyway (about 3 % less CPU while
    // playing with the controls hidden, on a software renderer).
    if (!qEnvironmentVariableIsSet("QSG_NO_DEPTH_BUFFER"))
        qputenv("QSG_NO_DEPTH_BUFFER", "1");
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

bool Startup::run(WindowHost &host, const QStringList &arguments)
{
    // Every text from here on follows the loaded language. A missing or unreadable file keeps the
    // defaults: start-up never stops on the stores.
    Settings::instance()->load();
    startFileAssociationRefresh();
    History::instance()->load();
    Playlists::instance()->load();
    startThumbnailRegistration();
    startuptrace::mark("stores");

    if (!host.createWindow())
        return false;
    startuptrace::mark("window");
    host.windowControl()->readyToShow();
    // The window answers at once in its page colour while the home screen is being built (the
    // first frame is drawn on the render thread alongside).
    host.waitForFirstFrame(1000);
    startuptrace::mark("first-frame-synced");

    if (!host.startRoot(StartArguments::mediaArguments(arguments)))
        return false;
    startuptrace::mark("root");
    TestProbe::startIfAsked(host);
    return true;
}

// The desktop integration runs on a worker of its own and reports nothing to start-up; the window is
// shown whether or not it has finished.
void Startup::startFileAssociationRefresh()
{
    desktop::registerFileAssociations();
}

void Startup::startThumbnailRegistration()
{
    desktop::registerThumbnails();
}
