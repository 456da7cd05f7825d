#include "main.h"

#include "desktop_integration.h"
#include "memory_trim.h"
#include "native.h"
#include "session_end.h"
#include "start_arguments.h"
#include "startup.h"
#include "startup_trace.h"
#include "window_host.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// The maintenance path: remove the file associations and end, without a window (and without a
// display: it runs from uninstallers and scripts). The removal is awaited; like every other
// desktop-integration failure, a failed one is silent.
int unregisterAndExit(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    desktop::unregisterFileAssociations();
    return 0;
}

} // namespace

void kavro_app_set_host(HostServices *host)
{
    setInstanceHost(host);
}

int kavro_app_main(int argc, char **argv)
{
    startuptrace::mark("library-loaded");
    memorytrim::limitRetention();
    // Taken before Qt sees argv: Qt removes its own options from it.
    const QStringList arguments = StartArguments::fromArgv(argc, argv);
    if (StartArguments::hasUnregister(arguments))
        return unregisterAndExit(argc, argv);

    // Qt sees the program name only: a file named like one of its options ("-display", "-reverse")
    // would be taken as that option, and "-display film.mkv" would even end the program.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QGuiApplication app(toolkitArgc, argv);
    // The name of the desktop entry (without ".desktop"): a Wayland desktop matches the window with
    // its entry, and so its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kavro-player"));
    sessionend::watch();
    Startup::prepareToolkit();
    startuptrace::mark("application");

    WindowHost host;
    if (!Startup::run(host, arguments))
        return 1;
    // Ended while starting (a signal, the session's end): the event loop would never see it.
    if (sessionend::requested()) {
        sessionend::finishPendingWrites();
        return 0;
    }
    sessionend::guardLoopExit();
    const int code = app.exec();
    sessionend::loopEnded();
    return code;
}
