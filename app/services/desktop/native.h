#pragma once
// The application's side of the instance channel: media that later starts of the program hand over,
// and the keep-awake request during playback. Without the host program (tests, a bare library) the
// channel is absent: listenForOpenedFiles() returns an empty list and keepAwake() does nothing.

#include <QStringList>

#include <functional>

class HostServices;
class QWindow;

using OpenedFilesHandler = std::function<void(const QStringList &items)>;

// Installs `handler` for the items of every later start, then tells the host the application is
// ready and returns what it had queued before: the caller hands that list to the same handler.
// Items that arrived before this call come back here once and never again through the handler.
// Calls arrive on the UI thread. Called once, by the shell when it starts.
QStringList listenForOpenedFiles(OpenedFilesHandler handler);

// Keep the computer awake: 0 nothing plays, 1 audio plays (no sleep), 2 video plays (no sleep, no
// screen blanking). Nothing happens without the host.
void keepAwake(int mode);

// The window a hand-off brings to the front (on Windows the host also themes its title bar and
// gives it the program icon). listenForOpenedFiles() attaches the application's first window when
// none was given.
void attachHostWindow(QWindow *window);

// Calls `handler` when the host reports that the user's session ends (Windows, through the window);
// the handler saves synchronously: the process may end as soon as it returns. Nothing happens
// without the host.
void onSessionEnd(std::function<void()> handler);

// The program starts to close (a window close, an end signal, the session's end): from now on later
// starts are refused, so that they become the next player with their own files instead of handing
// them to one that is going (the Linux instance socket answers 0 and stops listening; the Windows
// receiver answers 0). Once; later calls do nothing.
void refuseHandOffs();

// True when the host program started this application.
bool hasInstanceHost();

// Called by the library's host entry (kavro_app_set_host in main.h) before the application's entry
// point, with the host's services, and after it returned, with null.
void setInstanceHost(HostServices *host);
