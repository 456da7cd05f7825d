/*
 * Picks the overlay by testing the cases in order of priority, the first match winning, so an
 * error on an item with a known duration falls through to the later tests.
 */
#include "center_state.h"

namespace centerstate {

Overlay overlayFor(const Input &in)
{
    if (in.hasError && in.duration == 0)
        return Overlay::Failure;
    if (in.buffering)
        return Overlay::Buffering;
    if (in.playing || in.duration == 0)
        return Overlay::Nothing;
    if (in.audioItem)
        return Overlay::Nothing;
    return Overlay::PlaySymbol;
}

bool showsAudioPicture(bool hasCurrent, bool audioItem, int videoWidth)
{
    return hasCurrent && audioItem && videoWidth < 1;
}

} // namespace centerstate
