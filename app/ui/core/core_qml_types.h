#pragma once

// The application core's classes as QML sees them. The core library has no QML dependency, so the
// registrations live here, as foreign types: screens receive these objects from the shell and read
// their properties; they never create them.

#include "media_player_base.h"
#include "player_controller.h"

#include <QObject>
#include <QtQml/qqml.h>

struct MediaPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(MediaPlayerBase)
    QML_NAMED_ELEMENT(MediaPlayer)
    QML_UNCREATABLE("The play queue controller owns the player")
};

struct PlayerControllerForeign
{
    Q_GADGET
    QML_FOREIGN(PlayerController)
    QML_NAMED_ELEMENT(PlayerController)
    QML_UNCREATABLE("The shell owns the play queue controller")
};
