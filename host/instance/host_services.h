#pragma once
// What the host program hands to the application library when this process becomes the running
// instance. The host calls kavro_app_set_host() (when the library exports it) before
// kavro_app_main(); an application started without the host simply never gets these services.
//
// Host and application are built together by the same toolchain, so a C++ interface crosses the
// boundary; every call goes through the vtable and runs the host's code.

#include <cstdint>

class InstanceChannel;

class HostServices
{
public:
    virtual ~HostServices() = default;
    // The instance channel; never null.
    virtual InstanceChannel *instanceChannel() = 0;
    // The application's top-level window (HWND on Windows): the host brings it to the front on a
    // hand-off, themes its title bar and gives it the program icon. Elsewhere it is not used.
    virtual void attachWindow(std::uintptr_t nativeWindow) = 0;
    // Linux: the bound, listening instance socket the application serves on its event loop
    // (the host has no event loop of its own). -1 when the host serves hand-offs itself
    // (Windows: a message-only window on the same thread) or when there is no socket.
    virtual int instanceSocket() const = 0;
};

// Exported by the application library.
extern "C" {
using KavroAppSetHostFn = void (*)(HostServices *);
using KavroAppMainFn = int (*)(int, char **);
}
