// Self-registration for the current user: the class under HKCU\Software\Classes\CLSID and the
// thumbnail handler slot of every video extension, both directly and under SystemFileAssociations
// (which still applies when another program owns the extension's ProgID).

#include "media_extensions.h"
#include "module_win.h"

#include <olectl.h>
#include <shlobj.h>

#include <string>

namespace {

// The identifier of IThumbnailProvider, which names the thumbnail handler slot under ShellEx.
constexpr const wchar_t *kThumbnailHandlerSlot = L"{e357fccd-a995-4576-b01f-234630154e96}";

std::wstring ClassKey()
{
    return std::wstring(L"Software\\Classes\\CLSID\\") + kProviderClassIdText;
}

std::wstring HandlerKey(const wchar_t *prefix, std::string_view extension)
{
    // The extensions are ASCII: widening each byte is the conversion.
    return std::wstring(prefix) + L"." + std::wstring(extension.begin(), extension.end()) + L"\\ShellEx\\" +
           kThumbnailHandlerSlot;
}

constexpr const wchar_t *kExtensionRoots[] = {
    L"Software\\Classes\\",
    L"Software\\Classes\\SystemFileAssociations\\",
};

bool SetText(const std::wstring &key, const wchar_t *name, const std::wstring &value)
{
    // The data carries its terminating null.
    const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, value.c_str(), bytes) ==
           ERROR_SUCCESS;
}

void NotifyAssociationsChanged()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

} // namespace

STDAPI DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(ModuleHandle(), path, MAX_PATH);
    // A cut-off path would register a file that does not exist.
    if (length == 0 || length >= MAX_PATH)
        return SELFREG_E_CLASS;

    // No value of an older registration survives.
    RegDeleteTreeW(HKEY_CURRENT_USER, ClassKey().c_str());
    const std::wstring server = ClassKey() + L"\\InprocServer32";
    if (!SetText(ClassKey(), nullptr, L"KAVRO PLAYER miniatures") || !SetText(server, nullptr, path) ||
        !SetText(server, L"ThreadingModel", L"Apartment"))
        return SELFREG_E_CLASS;

    for (std::string_view extension : media::kVideoExtensions) {
        for (const wchar_t *root : kExtensionRoots)
            SetText(HandlerKey(root, extension), nullptr, kProviderClassIdText);
    }
    NotifyAssociationsChanged();
    return S_OK;
}

STDAPI DllUnregisterServer()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, ClassKey().c_str());
    for (std::string_view extension : media::kVideoExtensions) {
        for (const wchar_t *root : kExtensionRoots)
            RegDeleteTreeW(HKEY_CURRENT_USER, HandlerKey(root, extension).c_str());
    }
    NotifyAssociationsChanged();
    return S_OK;
}
