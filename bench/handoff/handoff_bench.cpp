// Hand-off latency on Linux: this process plays the running instance (lock held, the application's
// socket server and the instance channel on its event loop, "ready" already called) while a
// spawner thread starts the real kavro_player with one media path, again and again. Reported, as
// medians over the runs:
//   - handed   : from exec of the second process to the item reaching the channel's "open";
//   - messenger: the second process's wall time (exec to exit);
//   - true     : the wall time of `true` started the same way, in the same run;
// and the ratio messenger / true.
//   handoff_bench <kavro_player> [runs]
#include "instance_channel.h"
#include "native_instance_server.h"
#include "single_instance_unix.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Starts `argv` and waits for it; returns exec-to-exit time, or a negative value on failure.
double runOnce(const std::vector<std::string> &args, Clock::time_point &started)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    started = Clock::now();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto ended = Clock::now();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms(ended - started) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <kavro_player> [runs]\n", argv[0]);
        return 2;
    }
    const std::string player = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    QTemporaryDir runtime;
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const auto folder = instance::RuntimeFolder();
    instance::InstanceLock lock;
    if (!folder || lock.Acquire(*folder) != instance::InstanceLock::Result::Owner) {
        std::fprintf(stderr, "cannot take the instance lock\n");
        return 1;
    }
    const int socket = instance::ListenInstanceSocket(*folder);
    InstanceChannel channel;
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    channel.setOpenHandler([&](const InstanceChannel::Items &) {
        std::lock_guard lock(mutex);
        arrivals.push_back(Clock::now());
    });
    channel.ready();
    NativeInstanceServer server(socket, [&](std::vector<std::string> items) { channel.handleOpenedPaths(items); });

    std::vector<double> handed, messenger, truth;
    std::atomic<bool> done = false;
    int failures = 0;
    std::thread spawner([&] {
        const std::string trueProgram = "/bin/true";
        for (int i = 0; i < runs + 2; ++i) {
            Clock::time_point t0;
            const double tTrue = runOnce({trueProgram}, t0);
            const std::size_t before = [&] {
                std::lock_guard lock(mutex);
                return arrivals.size();
            }();
            const double tPlayer = runOnce({player, "/media/bench/clip " + std::to_string(i) + ".mkv"}, t0);
            Clock::time_point arrival;
            {
                std::lock_guard lock(mutex);
                if (arrivals.size() == before + 1)
                    arrival = arrivals.back();
            }
            if (tPlayer < 0 || tTrue < 0 || arrival == Clock::time_point()) {
                ++failures;
                continue;
            }
            if (i < 2)
                continue; // warm-up: page cache, dynamic loader
            truth.push_back(tTrue);
            messenger.push_back(tPlayer);
            handed.push_back(ms(arrival - t0));
        }
        done = true;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    spawner.join();

    const double mTrue = median(truth), mPlayer = median(messenger), mHanded = median(handed);
    std::printf("hand-off, Linux, %zu runs (%d failed)\n", messenger.size(), failures);
    std::printf("  exec -> item in the running instance : %7.2f ms (median)\n", mHanded);
    std::printf("  second process wall time             : %7.2f ms (median)\n", mPlayer);
    std::printf("  true, same way                       : %7.2f ms (median)\n", mTrue);
    std::printf("  ratio second process / true          : %7.2f\n", mTrue > 0 ? mPlayer / mTrue : 0.0);
    std::printf("  goal: second process within 30 ms     : %s\n", mPlayer <= 30.0 ? "met" : "missed");
    ::close(socket);
    return failures == 0 ? 0 : 1;
}
