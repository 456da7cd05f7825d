#include "quick_access.h"

namespace quickaccess {

// Windows keeps the user's folders under the profile; OneDrive's copies are among the sub-paths.
QString platformUserFolder(UserFolder, const QString &)
{
    return {};
}

} // namespace quickaccess
