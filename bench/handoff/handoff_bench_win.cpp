// Hand-off latency of the Windows code (run under Wine here): this process plays the running
// instance (instance mutex, the real receiver window and channel on its message loop, "ready"
// already called) while a spawner thread starts the real kavro_player.exe with one media path,
// again and again. Reported as medians: exec to the item reaching "open", the second process's wall
// time, and the wall time of a do-nothing program started the same way.
//   handoff_bench_win <kavro_player.exe> <noop.exe> [runs]
#include "host_win.h"
#include "win32_host.h"
#include "wine_path.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

double g_frequency = 1;

double nowMs()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / g_frequency;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Starts the program and waits for it: exec-to-exit time, negative on failure.
double runOnce(const std::wstring &exe, const std::wstring &args, double &started)
{
    std::wstring line = L"\"" + exe + L"\"" + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    started = nowMs();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, 60000);
    const double ended = nowMs();
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code == 0 ? ended - started : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <kavro_player.exe> <noop.exe> [runs]\n", argv[0]);
        return 2;
    }
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    g_frequency = double(f.QuadPart);
    const std::wstring player = winePath(argv[1]);
    const std::wstring noop = winePath(argv[2]);
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 20;

    HANDLE mutex = CreateMutexW(nullptr, FALSE, instance::kMutexName);
    Win32Host host;
    std::vector<double> arrivals;
    host.instanceChannel()->setOpenHandler(
        [&](const InstanceChannel::Items &) { arrivals.push_back(nowMs()); });
    host.instanceChannel()->ready();
    if (!host.CreateReceiver())
        return 1;

    struct Run
    {
        double noop, player, started;
    };
    std::vector<Run> results;
    int failures = 0;
    const DWORD mainThread = GetCurrentThreadId();
    std::thread spawner([&] {
        for (int i = 0; i < runs + 2; ++i) {
            double t0 = 0;
            const double tNoop = runOnce(noop, L"", t0);
            const double tPlayer =
                runOnce(player, L" \"C:\\media\\clip " + std::to_wstring(i) + L".mkv\"", t0);
            if (tNoop < 0 || tPlayer < 0) {
                ++failures;
                continue;
            }
            if (i >= 2)
                results.push_back({tNoop, tPlayer, t0});
        }
        PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    spawner.join();

    // Each arrival belongs to the run that started last before it.
    std::vector<double> handed, messenger, noopTimes;
    for (const auto &r : results) {
        messenger.push_back(r.player);
        noopTimes.push_back(r.noop);
        const auto it = std::lower_bound(arrivals.begin(), arrivals.end(), r.started);
        if (it != arrivals.end() && *it <= r.started + r.player)
            handed.push_back(*it - r.started);
    }
    const double mNoop = median(noopTimes), mPlayer = median(messenger);
    std::printf("hand-off, Windows code under Wine, %zu runs (%d failed)\n", results.size(), failures);
    std::printf("  exec -> item in the running instance : %7.2f ms (median)\n", median(handed));
    std::printf("  second process wall time             : %7.2f ms (median)\n", mPlayer);
    std::printf("  do-nothing program, same way         : %7.2f ms (median)\n", mNoop);
    std::printf("  ratio second process / do-nothing    : %7.2f\n", mNoop > 0 ? mPlayer / mNoop : 0.0);
    CloseHandle(mutex);
    return failures == 0 ? 0 : 1;
}
