#include "mpris_root_adaptor.h"

#include "freedesktop_integration.h"
#include "mpris_service.h"

using mediacontrols::Command;

MprisRootAdaptor::MprisRootAdaptor(QObject *object, MprisService *service)
    : QDBusAbstractAdaptor(object), m_service(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("KAVRO PLAYER");
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The desktop entry the program writes (kavro-player.desktop), without its suffix.
    return QStringLiteral("kavro-player");
}

QStringList MprisRootAdaptor::uriSchemes()
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtp"),
            QStringLiteral("udp")};
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    // The types the desktop entry offers the program for, read from the MIME database once.
    static const QStringList types = [] {
        QStringList all = freedesktop::associatedMimeTypes();
        all.removeAll(QStringLiteral("inode/directory"));
        return all;
    }();
    return types;
}

void MprisRootAdaptor::Raise()
{
    m_service->request(Command{Command::Kind::Raise});
}

void MprisRootAdaptor::Quit()
{
    m_service->request(Command{Command::Kind::Quit});
}

#include "moc_mpris_root_adaptor.cpp"
