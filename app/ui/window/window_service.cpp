/*
 * Holds the application's current window service, hands it to QML as a singleton, and runs the
 * start-up sequence through the virtual methods, so that sequence works with whichever
 * implementation is set.
 */
#include "window_service.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace {
// Does not own the service; it becomes null by itself when the service is destroyed.
QPointer<WindowService> g_current;
}

WindowService *WindowService::current()
{
    return g_current.data();
}

void WindowService::setCurrent(WindowService *service)
{
    g_current = service;
}

WindowService *WindowService::create(QQmlEngine *, QJSEngine *)
{
    WindowService *service = current();
    // The window outlives the QML engine's use of it; the engine must never delete it.
    if (service)
        QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    else
        qWarning("WindowControl used before a main window exists");
    return service;
}

void WindowService::readyToShow()
{
    waitUntilReadyToShow();
    setTitleBarHidden(true);
    if (isFullScreen())
        setFullScreen(false);
    if (isMaximized())
        unmaximize();
    if (isMinimized())
        restore();
    setSize(StartSize.width(), StartSize.height());
    // Has to follow the resize, because centring uses the window's size at that moment.
    center();
    setMinimumSize(MinimumSize.width(), MinimumSize.height());
    setTitle(AppTitle);
    show();
    focus();
}
