#pragma once
// The player view's keyboard map: which command a key press asks for. Keys are matched by meaning
// (Qt's logical key, so letters follow the keyboard layout); the arrows repeat while held, every
// other key acts on its first press only.

#include "kavro_export.h"

#include <Qt>

#include <optional>

namespace playerkeys {

enum class Action {
    SeekBy,        // amount: signed seconds
    VolumeBy,      // amount: signed percentage points
    TogglePlay,
    ToggleFullScreen,
    LeaveFullScreen, // Escape: leaves full screen when in it, consumed either way
    ToggleMute,
    Next,
    Previous,
    OpenFiles,
    OpenLink,
    SaveQueue,
    Screenshot,
    ToggleOnTop,
    CycleFit,
    ToggleQueue,
    Slower,
    Faster,
    NormalSpeed,
    SeekToStart,
    Stop,
};

struct Command {
    Action action;
    int amount = 0;
    bool operator==(const Command &) const = default;
};

// The command for a key press (or a key repeat when autoRepeat), or nothing: the key passes on.
KAVRO_APP_EXPORT std::optional<Command> commandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

} // namespace playerkeys
