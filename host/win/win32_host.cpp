#include "win32_host.h"

#include "host_win.h"
#include "instance_record.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string_view>

namespace {

constexpr UINT_PTR kSubclassId = 0x4B56;

// comctl32 is loaded when the application's window is attached, not by a start that hands over.
struct Subclassing
{
    decltype(&SetWindowSubclass) set = nullptr;
    decltype(&RemoveWindowSubclass) remove = nullptr;
    decltype(&DefSubclassProc) forward = nullptr;
};

const Subclassing &subclassing()
{
    static const Subclassing functions = [] {
        Subclassing f;
        if (HMODULE comctl = LoadLibraryW(L"comctl32.dll")) {
            f.set = reinterpret_cast<decltype(f.set)>(
                reinterpret_cast<void *>(GetProcAddress(comctl, "SetWindowSubclass")));
            f.remove = reinterpret_cast<decltype(f.remove)>(
                reinterpret_cast<void *>(GetProcAddress(comctl, "RemoveWindowSubclass")));
            f.forward = reinterpret_cast<decltype(f.forward)>(
                reinterpret_cast<void *>(GetProcAddress(comctl, "DefSubclassProc")));
        }
        if (!f.set || !f.remove || !f.forward)
            f = Subclassing();
        return f;
    }();
    return functions;
}

// The application's window has no frame (Qt's frameless window is a popup without a sizing
// border), so Windows finds no edge to resize it from. Its edges answer as a framed window's do:
// the system then resizes it itself, with its own cursors, snapping and minimum size. The widths are
// the ones the window draws on Linux (Theme.resizeBorder and resizeCorner), in logical pixels.
constexpr int kResizeBorder = 6;
constexpr int kResizeCorner = 14;

UINT DpiOf(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(window) : 0;
    return dpi ? dpi : 96;
}

// The edge of the frameless window under the point (screen pixels), or HTCLIENT: none while the
// window is maximised, minimised or covers its monitor (full screen), or has a sizing border of its
// own.
LRESULT EdgeAt(HWND window, POINT point)
{
    if (IsZoomed(window) || IsIconic(window) || (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME))
        return HTCLIENT;
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return HTCLIENT;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
        EqualRect(&rect, &monitor.rcMonitor))
        return HTCLIENT;
    const int dpi = int(DpiOf(window));
    const int border = MulDiv(kResizeBorder, dpi, 96);
    const int corner = MulDiv(kResizeCorner, dpi, 96);
    const auto fromStart = [](LONG value, LONG edge, int reach) { return value >= edge && value < edge + reach; };
    const auto fromEnd = [](LONG value, LONG edge, int reach) { return value < edge && value >= edge - reach; };
    const bool left = fromStart(point.x, rect.left, border), right = fromEnd(point.x, rect.right, border);
    const bool top = fromStart(point.y, rect.top, border), bottom = fromEnd(point.y, rect.bottom, border);
    const bool leftReach = fromStart(point.x, rect.left, corner), rightReach = fromEnd(point.x, rect.right, corner);
    const bool topReach = fromStart(point.y, rect.top, corner), bottomReach = fromEnd(point.y, rect.bottom, corner);
    if ((top && leftReach) || (left && topReach))
        return HTTOPLEFT;
    if ((top && rightReach) || (right && topReach))
        return HTTOPRIGHT;
    if ((bottom && leftReach) || (left && bottomReach))
        return HTBOTTOMLEFT;
    if ((bottom && rightReach) || (right && bottomReach))
        return HTBOTTOMRIGHT;
    if (left)
        return HTLEFT;
    if (right)
        return HTRIGHT;
    if (top)
        return HTTOP;
    if (bottom)
        return HTBOTTOM;
    return HTCLIENT;
}

} // namespace

Win32Host::Win32Host()
{
    m_channel.setKeepAwakeSink([](int level) { ApplyKeepAwake(level); });
    m_channel.setRaiseHandler([this] { RaiseTopLevel(); });
}

Win32Host::~Win32Host()
{
    OnWindowDestroyed();
    if (m_bigIcon)
        DestroyIcon(m_bigIcon);
    if (m_smallIcon)
        DestroyIcon(m_smallIcon);
}

bool Win32Host::CreateReceiver()
{
    if (m_receiver)
        return true;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReceiverWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = instance::kReceiverClass;
    RegisterClassW(&wc); // a second registration in the same process fails harmlessly
    m_receiver = CreateWindowExW(0, instance::kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 module, nullptr);
    if (!m_receiver)
        return false;
    SetWindowLongPtrW(m_receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

LRESULT CALLBACK Win32Host::ReceiverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcW(window, message, wParam, lParam);
    auto *host = reinterpret_cast<Win32Host *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto *record = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (!host || !record || record->dwData != instance::kRecordTag)
        return 0;
    // The player is closing: the sender goes on trying, and becomes the player once this one has
    // ended (its mutex then comes free), with its own files.
    if (host->m_channel.refusesHandOffs())
        return 0;

    // The payload belongs to the sender and lives only during this message: decodeItems copies it
    // out now. The decoder is the portable one, so the fuzzing build exercises this very code.
    InstanceChannel::Items items;
    if (record->lpData)
        items = instance::decodeItems(static_cast<const unsigned char *>(record->lpData), record->cbData);
    host->HandleOpenedPaths(std::move(items));
    return 1;
}

void Win32Host::HandleOpenedPaths(InstanceChannel::Items items)
{
    m_channel.handleOpenedPaths(std::move(items));
}

void Win32Host::RaiseTopLevel()
{
    if (!m_window || !IsWindow(m_window))
        return;
    if (IsIconic(m_window))
        ShowWindow(m_window, SW_RESTORE);
    SetForegroundWindow(m_window);
}

void Win32Host::attachWindow(std::uintptr_t nativeWindow)
{
    HWND window = reinterpret_cast<HWND>(nativeWindow);
    if (window == m_window)
        return;
    DetachWindow();
    if (!window || !IsWindow(window))
        return;
    m_window = window;
    ApplyTitleBarTheme(window);

    HINSTANCE module = GetModuleHandleW(nullptr);
    if (!m_bigIcon)
        m_bigIcon =
            static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(instance::kIconResource), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    if (!m_smallIcon)
        m_smallIcon =
            static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(instance::kIconResource), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (m_bigIcon)
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    if (m_smallIcon)
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));

    // Theme changes, the end of the session and the window's end reach the window itself, not the
    // message-only receiver.
    if (subclassing().set)
        subclassing().set(window, TopLevelSubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Win32Host::DetachWindow()
{
    if (m_window && IsWindow(m_window))
        if (subclassing().remove)
            subclassing().remove(m_window, TopLevelSubclassProc, kSubclassId);
    m_window = nullptr;
}

LRESULT CALLBACK Win32Host::TopLevelSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 UINT_PTR, DWORD_PTR data)
{
    auto *host = reinterpret_cast<Win32Host *>(data);
    switch (message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        break;
    case WM_SETTINGCHANGE:
        // Switching the app mode between light and dark broadcasts "ImmersiveColorSet".
        if (lParam && std::wstring_view(reinterpret_cast<const wchar_t *>(lParam)) == L"ImmersiveColorSet")
            ApplyTitleBarTheme(window);
        break;
    case WM_ENDSESSION:
        // The session ends (wParam false: it was cancelled). Windows may end this process as soon as
        // the message returns, so everything is saved before it does, as a window close would.
        if (wParam)
            host->m_channel.endSession();
        break;
    case WM_NCHITTEST: {
        const LRESULT hit = subclassing().forward(window, message, wParam, lParam);
        if (hit == HTCLIENT)
            return EdgeAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return hit;
    }
    case WM_NCDESTROY: {
        const LRESULT result = subclassing().forward(window, message, wParam, lParam);
        host->OnWindowDestroyed();
        return result;
    }
    default:
        break;
    }
    return subclassing().forward(window, message, wParam, lParam);
}

void Win32Host::OnWindowDestroyed()
{
    if (m_receiver) {
        DestroyWindow(m_receiver);
        m_receiver = nullptr;
    }
    DetachWindow();
    m_channel.close();
}
