#pragma once

#include "media_controls_backend.h"

// Nothing to show it on: a platform without media controls, no session bus, tests.
class NoMediaControls final : public MediaControlsBackend
{
public:
    using MediaControlsBackend::MediaControlsBackend;
    void update(const MediaControlsState &, mediacontrols::Changes) override {}
    void seeked(qint64) override {}
};
