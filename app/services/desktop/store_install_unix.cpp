#include "store_install.h"

#include <limits.h>
#include <unistd.h>

namespace desktop {

bool isStoreInstall()
{
    // Never true on this system in practice; the same test keeps the behaviour the same everywhere.
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && isStorePath(std::string_view(path, std::size_t(length)));
}

} // namespace desktop
