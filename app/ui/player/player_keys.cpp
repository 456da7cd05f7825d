/*
 * Maps key presses to player commands and gives the same keys their names for display, both from
 * one table, so what the help lists is what the keys do. A press goes through commandFor(), which
 * walks the rows and returns the first match's action and amount. The help reads rows() with
 * keyNames(), text() and groupName(), while shortcut() finds one row by its id. The table is built
 * once and holds both languages; the choice between them is made each time a text is asked for.
 */
#include "player_keys.h"

#include "settings.h"

#include <QKeySequence>

namespace playerkeys {

namespace {

using enum Action;
using enum Group;

// The order here matters twice: the first row that accepts a press wins, and the help lists a
// group's rows as they stand. Where two actions share a key, one asks for the modifier held and
// the other for it free, so they never compete: S takes a snapshot without Ctrl and saves the
// playlist with it. The first key of a row is also the one shortcut() names, so put the main key
// first.
QList<Row> buildRows()
{
    const Mod held = Mod::Held;
    const Mod free = Mod::Free;
    // One key per digit, each with its own amount, since a single row covers ten different jumps:
    // 7 yields JumpToTenth with 7, for 70 %. The row's own amount of 0 is not used, and its caps
    // text "0 … 9" stands in for ten separate names in the help.
    QList<Key> digits;
    for (int k = 0; k <= 9; ++k)
        digits.append(Key{.key = Qt::Key_0 + k, .amount = k});

    // clang-format off
    return {
        // Playback
        {"togglePlay", TogglePlay, 0, Playback, "Lecture / pause", "Play / pause",
         // X11 keyboards' play/pause key is XF86AudioPlay (some send XF86AudioPause).
         {{Qt::Key_Space}, {Qt::Key_K}, {Qt::Key_MediaTogglePlayPause}, {Qt::Key_MediaPlay}, {Qt::Key_MediaPause}}},
        {"seekBack5", SeekBy, -5, Playback, "Reculer de 5 s", "Back 5 s",
         {{.key = Qt::Key_Left, .ctrl = free}}, true},
        {"seekForward5", SeekBy, 5, Playback, "Avancer de 5 s", "Forward 5 s",
         {{.key = Qt::Key_Right, .ctrl = free}}, true},
        {"seekBack60", SeekBy, -60, Playback, "Reculer d'une minute", "Back one minute",
         {{.key = Qt::Key_Left, .ctrl = held}}, true},
        {"seekForward60", SeekBy, 60, Playback, "Avancer d'une minute", "Forward one minute",
         {{.key = Qt::Key_Right, .ctrl = held}}, true},
        {"seekBack10", SeekBy, -10, Playback, "Reculer de 10 s", "Back 10 s", {{Qt::Key_J}}},
        {"seekForward10", SeekBy, 10, Playback, "Avancer de 10 s", "Forward 10 s",
         {{.key = Qt::Key_L, .ctrl = free}}},
        {"jumpToTenth", JumpToTenth, 0, Playback, "Aller à 0 %, 10 %… 90 % du fichier",
         "Jump to 0 %, 10 %… 90 % of the file", digits, false, "0 … 9"},
        {"seekToStart", SeekToStart, 0, Playback, "Revenir au début", "Back to the start", {{Qt::Key_Home}}},
        {"nextChapter", NextChapter, 0, Playback, "Chapitre suivant", "Next chapter",
         {{.key = Qt::Key_N, .shift = held}, {.key = Qt::Key_PageDown, .shift = held}}},
        {"previousChapter", PreviousChapter, 0, Playback, "Chapitre précédent (ou début du chapitre)",
         "Previous chapter (or start of the chapter)",
         {{.key = Qt::Key_P, .shift = held}, {.key = Qt::Key_PageUp, .shift = held}}},
        {"abLoop", ToggleLoop, 0, Playback, "Boucle A-B : début, fin, arrêt", "A-B loop: start, end, off",
         {{Qt::Key_B}}},
        {"frameForward", FrameStep, 1, Playback, "Image suivante (met en pause)", "Next frame (pauses)",
         {{Qt::Key_Period}}, true},
        {"frameBack", FrameStep, -1, Playback, "Image précédente (met en pause)", "Previous frame (pauses)",
         {{Qt::Key_Comma}}, true},
        {"slower", Slower, 0, Playback, "Plus lent", "Slower", {{Qt::Key_BracketLeft}, {Qt::Key_Minus}}},
        {"faster", Faster, 0, Playback, "Plus rapide", "Faster",
         {{Qt::Key_BracketRight}, {Qt::Key_Equal}, {.key = Qt::Key_Plus, .keypad = held}}},
        {"normalSpeed", NormalSpeed, 0, Playback, "Vitesse normale", "Normal speed", {{Qt::Key_Backspace}}},
        {"stop", Stop, 0, Playback, "Arrêter et revenir à l'accueil", "Stop and go back home",
         {{Qt::Key_MediaStop}}},

        // Picture
        {"cycleFit", CycleFit, 0, Picture, "Image : adapter, remplir, étirer", "Picture: fit, fill, stretch",
         {{Qt::Key_A}}},
        {"snapshot", Screenshot, 0, Picture, "Capture d'image", "Snapshot", {{.key = Qt::Key_S, .ctrl = free}}},

        // Sound and subtitles
        {"volumeUp", VolumeBy, 5, SoundAndSubtitles, "Monter le son", "Volume up", {{Qt::Key_Up}}, true},
        {"volumeDown", VolumeBy, -5, SoundAndSubtitles, "Baisser le son", "Volume down", {{Qt::Key_Down}}, true},
        {"toggleMute", ToggleMute, 0, SoundAndSubtitles, "Couper ou rétablir le son", "Mute or unmute",
         {{Qt::Key_M}}},
        {"subtitlesLater", SubtitleDelayBy, delayStepMs, SoundAndSubtitles,
         "Sous-titres plus tard (+0,1 s)", "Subtitles later (+0.1 s)", {{.key = Qt::Key_X, .shift = free}}, true},
        {"subtitlesEarlier", SubtitleDelayBy, -delayStepMs, SoundAndSubtitles,
         "Sous-titres plus tôt (\u22120,1 s)", "Subtitles earlier (\u22120.1 s)",
         {{.key = Qt::Key_Z, .shift = free}}, true},
        {"soundLater", AudioDelayBy, delayStepMs, SoundAndSubtitles, "Son plus tard (+0,1 s)",
         "Sound later (+0.1 s)", {{.key = Qt::Key_X, .shift = held}}, true},
        {"soundEarlier", AudioDelayBy, -delayStepMs, SoundAndSubtitles, "Son plus tôt (\u22120,1 s)",
         "Sound earlier (\u22120.1 s)", {{.key = Qt::Key_Z, .shift = held}}, true},

        // Queue
        {"next", Next, 0, Queue, "Fichier suivant", "Next file",
         {{.key = Qt::Key_N, .shift = free}, {.key = Qt::Key_PageDown, .shift = free}, {Qt::Key_MediaNext}}},
        {"previous", Previous, 0, Queue, "Fichier précédent (ou début du fichier)",
         "Previous file (or start of the file)",
         {{.key = Qt::Key_P, .shift = free}, {.key = Qt::Key_PageUp, .shift = free}, {Qt::Key_MediaPrevious}}},
        {"toggleQueue", ToggleQueue, 0, Queue, "Afficher ou masquer la liste de lecture",
         "Show or hide the playlist", {{Qt::Key_Q}}},
        {"openFiles", OpenFiles, 0, Queue, "Ouvrir des fichiers", "Open files", {{.key = Qt::Key_O, .ctrl = held}}},
        {"openLink", OpenLink, 0, Queue, "Ouvrir un lien", "Open a link", {{.key = Qt::Key_L, .ctrl = held}}},
        {"saveQueue", SaveQueue, 0, Queue, "Enregistrer la liste de lecture", "Save the playlist",
         {{.key = Qt::Key_S, .ctrl = held}}},

        // Window
        {"fullScreen", ToggleFullScreen, 0, Window, "Plein écran", "Full screen",
         {{Qt::Key_F}, {Qt::Key_F11}, {Qt::Key_Return}}},
        {"leaveFullScreen", LeaveFullScreen, 0, Window, "Quitter le plein écran ou fermer cette aide",
         "Exit full screen or close this help", {{Qt::Key_Escape}}},
        {"onTop", ToggleOnTop, 0, Window, "Toujours visible", "Always on top", {{Qt::Key_T}}},
        {"keyboardHelp", ToggleHelp, 0, Window, "Afficher ou masquer cette aide", "Show or hide this help",
         {{Qt::Key_Question}, {Qt::Key_F1}}},
    };
    // clang-format on
}

// Any accepts both states, Held needs the modifier down and Free needs it up. With Free and the
// modifier down, the comparison is false == true, so the key is refused.
bool matches(Mod want, bool held)
{
    return want == Mod::Any || (want == Mod::Held) == held;
}

// Names the key alone, without modifiers; keyName() adds those. The cases are keys whose name is
// translated or drawn as a symbol.
QString named(int key)
{
    using i18n::tr;
    switch (key) {
    case Qt::Key_Space:
        return tr(QStringLiteral("Espace"), QStringLiteral("Space"));
    case Qt::Key_Return:
        return tr(QStringLiteral("Entrée"), QStringLiteral("Enter"));
    case Qt::Key_Escape:
        return tr(QStringLiteral("Échap"), QStringLiteral("Esc"));
    case Qt::Key_Backspace:
        return tr(QStringLiteral("Retour arrière"), QStringLiteral("Backspace"));
    case Qt::Key_Home:
        return tr(QStringLiteral("Début"), QStringLiteral("Home"));
    case Qt::Key_PageDown:
        return tr(QStringLiteral("Page suiv."), QStringLiteral("Page Down"));
    case Qt::Key_PageUp:
        return tr(QStringLiteral("Page préc."), QStringLiteral("Page Up"));
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Up:
        return QStringLiteral("↑");
    case Qt::Key_Down:
        return QStringLiteral("↓");
    case Qt::Key_MediaTogglePlayPause:
    // Both play keys share a name on purpose: keyNames() then shows one cap for the two of them.
    case Qt::Key_MediaPlay:
        return tr(QStringLiteral("Touche lecture"), QStringLiteral("Media play"));
    case Qt::Key_MediaPause:
        return tr(QStringLiteral("Touche pause"), QStringLiteral("Media pause"));
    case Qt::Key_MediaNext:
        return tr(QStringLiteral("Touche suivant"), QStringLiteral("Media next"));
    case Qt::Key_MediaPrevious:
        return tr(QStringLiteral("Touche précédent"), QStringLiteral("Media previous"));
    case Qt::Key_MediaStop:
        return tr(QStringLiteral("Touche stop"), QStringLiteral("Media stop"));
    case Qt::Key_Minus:
        return QStringLiteral("\u2212");
    default:
        // Letters, digits, punctuation and function keys are named by Qt, as in "K" or "F11". The
        // portable form does not vary with the platform or Qt's own translations.
        return QKeySequence(key).toString(QKeySequence::PortableText);
    }
}

} // namespace

const QList<Row> &rows()
{
    // Built on the first call, then shared, so the reference and the rows in it stay valid for
    // callers to keep while the program runs. Building once does not fix the language, as rows
    // hold both texts.
    static const QList<Row> table = buildRows();
    return table;
}

// Ctrl, Shift and the keypad flag decide between rows; other modifiers are not looked at.
// Ctrl+Right passes over seekForward5, which wants Ctrl free, and stops at seekForward60, giving
// SeekBy with 60. An empty result means either that no row takes the key or that it is a repeat
// the row does not allow, and the caller cannot tell which.
std::optional<Command> commandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    for (const Row &row : rows()) {
        for (const Key &k : row.keys) {
            if (k.key != key || !matches(k.ctrl, ctrl) || !matches(k.shift, shift) ||
                !matches(k.keypad, keypad))
                continue;
            // A held key repeats only what is meant to be held (seeking, volume, frames, delays).
            if (autoRepeat && !row.repeats)
                return std::nullopt;
            // A key's own amount comes before the row's; without one, the row's amount is used,
            // such as -5 for the Left key.
            return Command{row.action, k.amount.value_or(row.amount)};
        }
    }
    return std::nullopt;
}

// Only modifiers that must be held are written, Ctrl before Shift. A key that needs a modifier to
// be up shows no sign of it: next file reads "N" and next chapter "Shift+N".
QString keyName(const Key &key)
{
    QString name;
    if (key.ctrl == Mod::Held)
        name += QStringLiteral("Ctrl+");
    if (key.shift == Mod::Held)
        name += i18n::tr(QStringLiteral("Maj+"), QStringLiteral("Shift+"));
    QString base = named(key.key);
    // The order of words differs by language, so this cannot be a prefix like the two above: the
    // keypad's plus is "+ (pavé num.)" in French and "Keypad +" in English.
    if (key.keypad == Mod::Held)
        base = i18n::tr(base + QStringLiteral(" (pavé num.)"), QStringLiteral("Keypad ") + base);
    return name + base;
}

QStringList keyNames(const Row &row)
{
    // A caps text replaces the names of all the row's keys, and it is shown as it stands,
    // untranslated.
    if (!row.caps.isEmpty())
        return {row.caps};
    QStringList out;
    for (const Key &k : row.keys) {
        // Two keys of one meaning (the media play keys) are named once.
        if (const QString name = keyName(k); !out.contains(name))
            out.append(name);
    }
    return out;
}

// Picks the language at the time of the call, so callers must ask again after the language
// changes.
QString text(const Row &row)
{
    return i18n::tr(row.fr, row.en);
}

// Gives the name of the row's first key only, for places with room for one: "openLink" gives
// "Ctrl+L". The row's caps text is not read, so "jumpToTenth" gives "0". An unknown id gives an
// empty string rather than an error, so when an id in the table is renamed, its callers must be
// changed too.
QString shortcut(const QString &id)
{
    for (const Row &row : rows()) {
        // The check for keys comes before first(), which must not be called on an empty list.
        if (row.id == id && !row.keys.isEmpty())
            return keyName(row.keys.first());
    }
    return {};
}

QString groupName(Group group)
{
    using i18n::tr;
    // There is no default case, so compilers that warn about unhandled enum values can point out a
    // newly added group.
    switch (group) {
    case Group::Playback:
        return tr(QStringLiteral("Lecture"), QStringLiteral("Playback"));
    case Group::Picture:
        return tr(QStringLiteral("Image"), QStringLiteral("Picture"));
    case Group::SoundAndSubtitles:
        return tr(QStringLiteral("Son et sous-titres"), QStringLiteral("Sound and subtitles"));
    case Group::Queue:
        return tr(QStringLiteral("Liste de lecture"), QStringLiteral("Playlist"));
    case Group::Window:
        return tr(QStringLiteral("Fenêtre"), QStringLiteral("Window"));
    }
    // Reached only for a value outside the cases above, which gets an empty title.
    return {};
}

} // namespace playerkeys
