// Process entry of kavro_player on Linux and other Unix systems. The decision between handing the
// command line to the running instance and becoming the player is taken here, before any GUI
// library is loaded: the application library is opened only by the process that goes on.
#include "host_services.h"
#include "instance_channel.h"
#include "single_instance_unix.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

class UnixHost final : public HostServices
{
public:
    explicit UnixHost(int socket) : m_socket(socket) {}
    InstanceChannel *instanceChannel() override { return &m_channel; }
    void attachWindow(std::uintptr_t) override {}
    int instanceSocket() const override { return m_socket; }
    void Close() { m_channel.close(); }

private:
    InstanceChannel m_channel;
    int m_socket;
};

std::string executableFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, std::size_t(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void *openApplication()
{
    // Beside the executable first (build tree and installed layout), then the library search path.
    const std::string folder = executableFolder();
    if (!folder.empty()) {
        if (void *lib = ::dlopen((folder + "/" KAVRO_APP_LIBRARY_FILE).c_str(), RTLD_NOW | RTLD_LOCAL))
            return lib;
    }
    return ::dlopen(KAVRO_APP_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
}

// SIGTERM, SIGHUP and SIGINT end the player the way a window close does, once the application has
// installed its handler (sessionend). Until then they wait, blocked: one that came while the
// library loads would end the process with nothing saved and its socket left behind. Blocked before
// anything is written; the application unblocks them with its handler in place.
void holdEndSignals(bool hold)
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&signals, signal);
    ::sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    holdEndSignals(true);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Only the switch itself: a file such as "a--unregister.mkv" is handed over like any other.
    bool unregister = false;
    for (const auto &arg : args)
        unregister = unregister || arg == "--unregister";

    // Decide the role: the first start owns the lock; a later one hands over and ends, or becomes
    // the player when the running one ends meanwhile (it refuses hand-offs once it closes).
    const auto folder = instance::RuntimeFolder();
    instance::InstanceLock lock;
    auto role = folder ? lock.Acquire(*folder) : instance::InstanceLock::Result::Failed;
    if (role == instance::InstanceLock::Result::Busy && !unregister) {
        // A start that only hands over has nothing to save: the signals end it as usual.
        holdEndSignals(false);
        const auto handOff = instance::HandOffOrTakeOver(lock, *folder, args);
        if (handOff == instance::HandOff::Delivered)
            return 0;
        holdEndSignals(true);
        if (handOff == instance::HandOff::Owner)
            role = instance::InstanceLock::Result::Owner;
    }
    // The maintenance run installs no handler.
    if (unregister)
        holdEndSignals(false);

    // A second full instance (hand-off failed, or "--unregister") leaves the socket to the owner.
    const int socket =
        role == instance::InstanceLock::Result::Owner ? instance::ListenInstanceSocket(*folder) : -1;

    void *lib = openApplication();
    if (!lib) {
        std::fprintf(stderr, "kavro_player: cannot load the application: %s\n", ::dlerror());
        return 1;
    }
    auto appMain = reinterpret_cast<KavroAppMainFn>(::dlsym(lib, "kavro_app_main"));
    auto setHost = reinterpret_cast<KavroAppSetHostFn>(::dlsym(lib, "kavro_app_set_host"));
    if (!appMain) {
        std::fprintf(stderr, "kavro_player: the application library has no entry point\n");
        return 1;
    }

    UnixHost host(socket);
    if (setHost)
        setHost(&host);
    const int code = appMain(argc, argv);
    if (setHost)
        setHost(nullptr);
    host.Close();
    if (socket >= 0) {
        ::close(socket);
        ::unlink(instance::SocketPath(*folder).c_str());
    }
    // The library stays loaded: Qt's exit handlers still refer to it.
    return code;
}
