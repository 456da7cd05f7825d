// A stand-in for the running instance in the hand-off tests: the real receiver window and channel,
// driven by commands on standard input, reporting on standard output (one line per event, fields
// separated by '|'):
//   ready            -> "ready|item|item..."   (the application's "ready" call)
//   keepawake N      -> "ok"                   (the application's "keepAwake" call)
//   state            -> "state|0x80000003"     (this thread's execution state)
//   iconic           -> "iconic|0" or "iconic|1"
//   close            -> "closed"               (destroys the top-level window)
//   refuse           -> "refusing"             (the application starts to close)
//   quit
// Events: "open|item..." for every "open" call, "raise" for every accepted record, "session-end"
// when the host reports the end of the user's session.
// With --window it shows a minimised top-level window as the application's window.
#include "host_win.h"
#include "win32_host.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

constexpr UINT kCommand = WM_APP + 1;

void emit(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string joined(const char *head, const InstanceChannel::Items &items)
{
    std::string line = head;
    for (const auto &item : items)
        line += "|" + item;
    return line;
}

LRESULT CALLBACK plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createTopLevel()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = plainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KAVRO_TEST_TOP_LEVEL";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"KAVRO PLAYER", WS_OVERLAPPEDWINDOW, 10, 10, 640, 360,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOWMINIMIZED);
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    const bool withWindow = argc > 1 && std::string(argv[1]) == "--window";
    // Owned for the process's life, as the running instance's host owns it.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, instance::kMutexName);

    Win32Host host;
    InstanceChannel *channel = host.instanceChannel();
    channel->setOpenHandler([](const InstanceChannel::Items &items) { emit(joined("open", items)); });
    channel->setSessionEndHandler([] { emit("session-end"); });
    channel->setRaiseHandler([&host] {
        emit("raise");
        host.RaiseTopLevel();
    });
    HWND window = nullptr;
    if (withWindow) {
        window = createTopLevel();
        if (!window) {
            emit("error|no window");
            return 2;
        }
        host.attachWindow(reinterpret_cast<std::uintptr_t>(window));
    }
    if (!host.CreateReceiver()) {
        emit("error|no receiver");
        return 2;
    }

    const DWORD mainThread = GetCurrentThreadId();
    std::thread([mainThread] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            PostThreadMessageW(mainThread, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(line)));
        }
        PostThreadMessageW(mainThread, kCommand, 0, reinterpret_cast<LPARAM>(new std::string("quit")));
    }).detach();

    emit("listening");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd || msg.message != kCommand) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        std::string command = *reinterpret_cast<std::string *>(msg.lParam);
        delete reinterpret_cast<std::string *>(msg.lParam);
        if (command == "ready") {
            emit(joined("ready", channel->ready()));
        } else if (command.rfind("keepawake ", 0) == 0) {
            channel->keepAwake(std::stoi(command.substr(10)));
            emit("ok");
        } else if (command == "state") {
            const EXECUTION_STATE state = SetThreadExecutionState(ES_CONTINUOUS);
            SetThreadExecutionState(state);
            char text[32];
            std::snprintf(text, sizeof text, "state|0x%08lx", static_cast<unsigned long>(state));
            emit(text);
        } else if (command == "iconic") {
            emit(std::string("iconic|") + (window && IsIconic(window) ? "1" : "0"));
        } else if (command == "close") {
            if (window)
                DestroyWindow(window);
            window = nullptr;
            emit("closed");
        } else if (command == "refuse") {
            channel->refuseHandOffs();
            emit("refusing");
        } else if (command == "quit") {
            break;
        }
    }
    host.OnWindowDestroyed();
    if (mutex)
        CloseHandle(mutex);
    return 0;
}
