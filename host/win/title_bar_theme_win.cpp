/*
 * Makes a window's title bar follow the user's app theme: the registry value is read afresh on
 * each call and its inverse is set as the window's dark-mode attribute.
 */
#include "host_win.h"

#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

bool ReadAppsUseLightTheme(bool &light)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return false;
    light = value != 0;
    return true;
}

bool ApplyTitleBarTheme(HWND window)
{
    bool light = true;
    if (!window || !ReadAppsUseLightTheme(light))
        return false;
    // dwmapi is loaded only by the running instance, never by a start that just hands over.
    using SetAttribute = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
    // Resolved once, on the first call that gets this far; a failed lookup is kept as null too, so
    // later calls also return false.
    static const auto setAttribute = reinterpret_cast<SetAttribute>(
        reinterpret_cast<void *>(GetProcAddress(LoadLibraryW(L"dwmapi.dll"), "DwmSetWindowAttribute")));
    if (!setAttribute)
        return false;
    const BOOL dark = light ? FALSE : TRUE;
    setAttribute(window, DWMWA_USE_IMMERSIVE_DARK_MODE, &dark, sizeof dark);
    return true;
}
