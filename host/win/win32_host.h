#pragma once
// The host side of the running instance on Windows: the instance channel, the message-only receiver
// window that later starts send their command line to, keep-awake, and the application's top-level
// window (brought to the front on a hand-off, title bar following the app theme, program icon, the
// end of the user's session reported to the application before the process may end).
// Everything runs on the UI thread: the receiver's messages are dispatched by the application's
// event loop, which pumps every window of the thread.

#include "host_services.h"
#include "instance_channel.h"

#include <windows.h>

class Win32Host final : public HostServices
{
public:
    Win32Host();
    Win32Host(const Win32Host &) = delete;
    Win32Host &operator=(const Win32Host &) = delete;
    ~Win32Host() override;

    // Registers KAVRO_PLAYER_IPC and creates the receiver. False when it could not be created: later
    // starts then cannot hand off and run as full instances.
    bool CreateReceiver();
    HWND ReceiverWindow() const { return m_receiver; }

    // One accepted record: bring the window to the front, then deliver or queue the items.
    void HandleOpenedPaths(InstanceChannel::Items items);

    // The window is gone: receiver destroyed, keep-awake withdrawn, channel closed.
    void OnWindowDestroyed();

    InstanceChannel *instanceChannel() override { return &m_channel; }
    void attachWindow(std::uintptr_t nativeWindow) override;
    int instanceSocket() const override { return -1; }

    HWND TopLevelWindow() const { return m_window; }
    // Restores a minimised window and brings it to the front.
    void RaiseTopLevel();

    static LRESULT CALLBACK ReceiverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK TopLevelSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 UINT_PTR id, DWORD_PTR data);
    void DetachWindow();

    InstanceChannel m_channel;
    HWND m_receiver = nullptr;
    HWND m_window = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
};
