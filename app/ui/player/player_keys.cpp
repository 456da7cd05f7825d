#include "player_keys.h"

namespace playerkeys {

std::optional<Command> commandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;

    // Held keys repeat only seeking and volume.
    switch (key) {
    case Qt::Key_Left:
        return Command{Action::SeekBy, ctrl ? -60 : -5};
    case Qt::Key_Right:
        return Command{Action::SeekBy, ctrl ? 60 : 5};
    case Qt::Key_Up:
        return Command{Action::VolumeBy, 5};
    case Qt::Key_Down:
        return Command{Action::VolumeBy, -5};
    default:
        break;
    }
    if (autoRepeat)
        return std::nullopt;

    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_K:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay: // X11 keyboards' play/pause key (XF86AudioPlay)
    case Qt::Key_MediaPause: // and some keyboards' (XF86AudioPause)
        return Command{Action::TogglePlay};
    case Qt::Key_J:
        return Command{Action::SeekBy, -10};
    case Qt::Key_L:
        return ctrl ? Command{Action::OpenLink} : Command{Action::SeekBy, 10};
    case Qt::Key_F:
    case Qt::Key_F11:
    case Qt::Key_Return:
        return Command{Action::ToggleFullScreen};
    case Qt::Key_Escape:
        return Command{Action::LeaveFullScreen};
    case Qt::Key_M:
        return Command{Action::ToggleMute};
    case Qt::Key_N:
    case Qt::Key_PageDown:
    case Qt::Key_MediaNext:
        return Command{Action::Next};
    case Qt::Key_P:
    case Qt::Key_PageUp:
    case Qt::Key_MediaPrevious:
        return Command{Action::Previous};
    case Qt::Key_O:
        if (ctrl)
            return Command{Action::OpenFiles};
        return std::nullopt;
    case Qt::Key_S:
        return ctrl ? Command{Action::SaveQueue} : Command{Action::Screenshot};
    case Qt::Key_T:
        return Command{Action::ToggleOnTop};
    case Qt::Key_A:
        return Command{Action::CycleFit};
    case Qt::Key_Q:
        return Command{Action::ToggleQueue};
    case Qt::Key_BracketLeft:
    case Qt::Key_Minus: // the main key and the keypad's
        return Command{Action::Slower};
    case Qt::Key_BracketRight:
    case Qt::Key_Equal:
        return Command{Action::Faster};
    case Qt::Key_Plus:
        if (keypad)
            return Command{Action::Faster};
        return std::nullopt;
    case Qt::Key_Backspace:
        return Command{Action::NormalSpeed};
    case Qt::Key_Home:
        return Command{Action::SeekToStart};
    case Qt::Key_MediaStop:
        return Command{Action::Stop};
    default:
        return std::nullopt;
    }
}

} // namespace playerkeys
