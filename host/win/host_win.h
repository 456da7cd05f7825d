#pragma once
// The Qt-free Windows pieces of the host: hand-off, keep-awake, title-bar theme, console, arguments.

#include <string>
#include <vector>

#include <windows.h>

namespace instance {

inline constexpr wchar_t kMutexName[] = L"Local\\KAVRO_PLAYER_SingleInstance";
inline constexpr wchar_t kReceiverClass[] = L"KAVRO_PLAYER_IPC";
inline constexpr int kIconResource = 101;

} // namespace instance

// The forwarded text of a command line (without the program name): one line per argument, empty
// arguments left out, switches and links unchanged, everything else made absolute against the
// current folder.
std::wstring ForwardedText(const wchar_t *commandLine);

// True when an argument (after the program name) is exactly "--unregister": that start never hands
// off. A file whose name merely holds those letters ("a--unregister.mkv") is handed over like any other.
bool HasUnregisterSwitch(const wchar_t *commandLine);

// What became of a start that found the instance mutex taken.
enum class HandOff {
    Delivered, // the running instance answered 1
    Owner,     // the running instance ended meanwhile: this start owns `mutex` now
    Failed,    // no answer within the time
};

// Normalises this process's arguments and delivers them to the running instance: retries every
// 50 ms for 15 s. Between attempts it tries to take `mutex`, which the running instance owns for
// its whole life: a player that closes refuses hand-offs, and once it has ended this start becomes
// the player with its own files instead of waiting out the 15 s.
HandOff ForwardToRunningInstance(HANDLE mutex);

// The application's entry arguments: argv[0] (the program) and every argument converted to UTF-8;
// one that cannot be converted becomes an empty string and keeps its place.
std::vector<std::string> EntryArguments(const wchar_t *commandLine);
// UTF-16 to UTF-8, refusing invalid UTF-16 (WC_ERR_INVALID_CHARS); false when it cannot convert.
bool WideToUtf8(const wchar_t *text, int length, std::string &out);

// SetThreadExecutionState flags of a keep-awake level: 0 (or less) nothing, 1 system, 2+ display.
EXECUTION_STATE ExecutionStateForLevel(int level);
void ApplyKeepAwake(int level);

// The Windows app theme: true with `light` set when the registry value could be read.
bool ReadAppsUseLightTheme(bool &light);
// Dark title bar exactly when apps use the dark theme; nothing changes when the value is unreadable.
// Returns whether the attribute was set.
bool ApplyTitleBarTheme(HWND window);

// Attaches to the parent's console (started from a command prompt), or opens one under a debugger.
void AttachDebugConsole();
