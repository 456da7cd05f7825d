#include "store_install.h"

#include <windows.h>

#include <string>

namespace desktop {

bool isStoreInstall()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return false;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2); // cut off: try again with room for a long path
    }
    return isStorePath(std::u16string_view(reinterpret_cast<const char16_t *>(path.data()), path.size()));
}

} // namespace desktop
