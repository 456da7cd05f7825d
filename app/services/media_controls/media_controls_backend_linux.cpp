#include "media_controls_backend.h"

#include "dbus_address.h"
#include "mpris_service.h"
#include "no_media_controls.h"

#include <QDBusConnection>

std::unique_ptr<MediaControlsBackend> createMediaControlsBackend(QWindow *)
{
    // Without a session bus (a bare console, some containers) there is nothing to serve: silently.
    const QString address = dbusaddress::session();
    if (address.isEmpty())
        return std::make_unique<NoMediaControls>();
    const QString connection = QStringLiteral("kavro-mpris");
    auto service = std::make_unique<MprisService>(QDBusConnection::connectToBus(address, connection));
    if (service->isServing())
        return service;
    service.reset();
    QDBusConnection::disconnectFromBus(connection);
    return std::make_unique<NoMediaControls>();
}
