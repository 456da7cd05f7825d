#pragma once
// What the picture alone does not tell: the overlay in the middle of the player view, and whether
// the audio picture fills the view.

#include "kavro_export.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace centerstate {
Q_NAMESPACE_EXPORT(KAVRO_APP_EXPORT)
QML_NAMED_ELEMENT(CenterOverlay)

enum class Overlay { Nothing, Failure, Buffering, PlaySymbol };
Q_ENUM_NS(Overlay)

struct Input {
    bool hasError = false; // the controller reported an error for the current item
    double duration = 0;
    bool buffering = false;
    bool playing = false;
    bool audioItem = false; // the current item is a sound file
};

// The failure card only for an item that never got a duration; the ring while buffering, even
// paused; the play symbol for a paused video with a known duration.
KAVRO_APP_EXPORT Overlay overlayFor(const Input &in);

// The audio picture: a current sound file without a picture of its own (cover art shows instead).
KAVRO_APP_EXPORT bool showsAudioPicture(bool hasCurrent, bool audioItem, int videoWidth);

} // namespace centerstate
