/*
 * Finds the bus addresses from environment variables and file checks alone, without connecting to
 * anything.
 */
#include "dbus_address.h"

#include <QFileInfo>

namespace dbusaddress {

QString session()
{
    const QString env = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // The variable is returned as it stands; one set to an empty string counts as unset.
    if (!env.isEmpty())
        return env;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    return {};
}

QString system()
{
    const QString env = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (!env.isEmpty())
        return env;
    // Only the path's existence is tested, not whether a bus answers there.
    if (QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")))
        return QStringLiteral("unix:path=/run/dbus/system_bus_socket");
    return {};
}

} // namespace dbusaddress
