#pragma once
// The program ended from outside its window: SIGTERM, SIGHUP or SIGINT on Linux (a session that
// logs out, `kill`, a terminal closed or Ctrl+C), the end of the user's session on Windows. It goes
// the way a window close goes: the close request reaches the window, where the shell saves the
// position, the history and the settings and lets the window go, which ends the program; store
// writes still pending are finished before it ends.

namespace sessionend {

// Installs the watchers: the platform's end signals and the application's last moment. Once, after
// the application object exists.
void watch();

// Ends the program as a window close does, saving synchronously before it returns. When no window
// is open the application is asked to quit.
void endNow();

// True once endNow() ran. An end asked for while the program starts (before its event loop runs)
// cannot stop a loop that is not running yet: start-up checks this before entering it.
bool requested();

// Notes that an end signal came (async-signal-safe: the handler calls it). From then on the
// instance socket refuses later starts, before the event loop has even seen the signal.
void noteEndSignal() noexcept;
bool endSignalled() noexcept;

// Finishes the store writes still pending (a settings save waiting for its timer, a history write
// running on a worker). Part of endNow(); also run when the application is about to quit.
void finishPendingWrites();

// Around the event loop. Qt ends the process with exit() from inside the loop when the display
// goes away (the X server ended with the session): the stores' pending writes are finished and the
// process ends at once, without destroying what other threads still use.
void guardLoopExit();
void loopEnded();

} // namespace sessionend
