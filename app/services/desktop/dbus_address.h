#pragma once
// The D-Bus addresses of this session, found without ever starting a bus (Qt's own session lookup
// could launch one): empty when there is none.

#include <QString>

namespace dbusaddress {

// $DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when it exists.
QString session();
// $DBUS_SYSTEM_BUS_ADDRESS, else the system bus socket when it exists.
QString system();

} // namespace dbusaddress
