/*
 * Decides from a path's text alone whether it lies in the Store's package folder, without asking
 * the system. Both overloads use one template that works on single code units, so no conversion or
 * copy is needed.
 */
#include "store_install.h"

namespace desktop {

namespace {

// Must stay lower case, because only the path's letters are lowered before comparing. The
// enclosing backslashes demand a whole folder name: "C:\WindowsAppsOld\a.exe" does not match.
constexpr std::string_view kStoreFolder = "\\windowsapps\\";

template <typename Char> bool containsStoreFolder(std::basic_string_view<Char> path)
{
    if (path.size() < kStoreFolder.size())
        return false;
    for (std::size_t start = 0; start + kStoreFolder.size() <= path.size(); ++start) {
        bool same = true;
        for (std::size_t i = 0; i < kStoreFolder.size() && same; ++i) {
            Char c = path[start + i];
            if (c >= Char('A') && c <= Char('Z'))
                c = Char(c - Char('A') + Char('a'));
            same = c == Char(kStoreFolder[i]);
        }
        if (same)
            return true;
    }
    return false;
}

} // namespace

bool isStorePath(std::u16string_view path)
{
    return containsStoreFolder(path);
}

bool isStorePath(std::string_view utf8Path)
{
    // UTF-8 bytes of non-ASCII characters are all above 0x7F, so they never match ASCII.
    return containsStoreFolder(utf8Path);
}

} // namespace desktop
