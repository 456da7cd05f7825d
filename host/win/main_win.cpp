// Process entry of kavro_player.exe. The decision between handing the command line to the running
// instance and becoming the player is taken before any GUI library is loaded: the application
// library (Qt and libmpv behind it) is loaded only by the process that goes on.
#include "host_win.h"
#include "win32_host.h"

#include <objbase.h>

#include <string>
#include <vector>

#ifndef KAVRO_APP_LIBRARY_FILE
#define KAVRO_APP_LIBRARY_FILE "kavro_app.dll"
#endif

namespace {

std::wstring executableFolder()
{
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n);
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

HMODULE loadApplication()
{
    const std::string name = KAVRO_APP_LIBRARY_FILE;
    std::wstring path = executableFolder() + L"\\" + std::wstring(name.begin(), name.end());
    // Its own folder first for its dependencies (Qt, libmpv-2.dll), which sit beside it.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

int runApplication(Win32Host &host)
{
    HMODULE lib = loadApplication();
    if (!lib)
        return 1;
    auto appMain =
        reinterpret_cast<KavroAppMainFn>(reinterpret_cast<void *>(GetProcAddress(lib, "kavro_app_main")));
    auto setHost = reinterpret_cast<KavroAppSetHostFn>(
        reinterpret_cast<void *>(GetProcAddress(lib, "kavro_app_set_host")));
    if (!appMain)
        return 1;

    std::vector<std::string> args = EntryArguments(GetCommandLineW());
    std::vector<char *> argv;
    for (auto &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    if (setHost)
        setHost(&host);
    const int code = appMain(int(args.size()), argv.data());
    if (setHost)
        setHost(nullptr);
    return code;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The running instance owns the mutex for its whole life: when it ends, a start waiting to hand
    // over can take it (abandoned) and become the player.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, instance::kMutexName);
    bool owner = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
    if (mutex && !owner && !HasUnregisterSwitch(GetCommandLineW())) {
        const HandOff handOff = ForwardToRunningInstance(mutex);
        if (handOff == HandOff::Delivered) {
            CloseHandle(mutex);
            return 0;
        }
        owner = handOff == HandOff::Owner;
    }

    AttachDebugConsole();
    // ole32 is loaded here, by the running instance only: a start that hands over never pays for it.
    HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    using CoInit = HRESULT(WINAPI *)(LPVOID, DWORD);
    using CoUninit = void(WINAPI *)();
    auto coInitialize =
        ole32 ? reinterpret_cast<CoInit>(reinterpret_cast<void *>(GetProcAddress(ole32, "CoInitializeEx")))
              : nullptr;
    auto coUninitialize =
        ole32 ? reinterpret_cast<CoUninit>(reinterpret_cast<void *>(GetProcAddress(ole32, "CoUninitialize")))
              : nullptr;
    if (coInitialize)
        coInitialize(nullptr, COINIT_APARTMENTTHREADED);

    int code = 1;
    {
        Win32Host host;
        host.CreateReceiver();
        code = runApplication(host);
        host.OnWindowDestroyed();
    }

    if (coInitialize && coUninitialize)
        coUninitialize();
    if (mutex) {
        if (owner)
            ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return code;
}
