#pragma once
// The player view's keyboard map: one table of commands, each with a stable id, what the keyboard
// help says of it in both languages, its group in that help and its keys. The key lookup and the
// keyboard help both read the table, so they cannot disagree. Keys are matched by meaning (Qt's
// logical key, so letters follow the keyboard layout); a row acts on the first press only unless it
// repeats while held.

#include "kavro_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace playerkeys {

// The subtitle and audio delay keys' step.
inline constexpr int delayStepMs = 100;

enum class Action {
    SeekBy,   // amount: signed seconds
    VolumeBy, // amount: signed percentage points
    TogglePlay,
    ToggleFullScreen,
    LeaveFullScreen, // Escape: closes the keyboard help, else leaves full screen; consumed either way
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
    NextChapter,     // without chapters: the next item
    PreviousChapter, // without chapters: the queue's previous step
    ToggleLoop,
    FrameStep,       // amount: +1 forward, -1 back
    SubtitleDelayBy, // amount: signed milliseconds
    AudioDelayBy,    // amount: signed milliseconds
    JumpToTenth,     // amount: 0 to 9, a tenth of the item
    ToggleHelp,
};

struct Command
{
    Action action;
    int amount = 0;
    bool operator==(const Command &) const = default;
};

// The help's sections, in the order it shows them.
enum class Group { Playback, Picture, SoundAndSubtitles, Queue, Window };

// What a key asks of a modifier: held, not held, or either.
enum class Mod { Any, Held, Free };

struct Key
{
    int key;
    Mod ctrl = Mod::Any;
    Mod shift = Mod::Any;
    Mod keypad = Mod::Any;
    std::optional<int> amount = {}; // this key's own amount (the digits), else the row's
};

struct Row
{
    QString id; // stable, for the one command table that keys, buttons and tooltips will share
    Action action;
    int amount;
    Group group;
    QString fr; // what the keyboard help says
    QString en;
    QList<Key> keys;
    bool repeats = false;
    // Shown for the keys instead of their own names (ten digits read better as "0 … 9").
    QString caps = {};
};

// Every command of the map, in the help's order within each group.
KAVRO_APP_EXPORT const QList<Row> &rows();

// The command for a key press (or a key repeat when autoRepeat), or nothing: the key passes on.
KAVRO_APP_EXPORT std::optional<Command> commandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// In the language setting: "Maj+N" / "Shift+N", "Espace" / "Space", "←".
KAVRO_APP_EXPORT QString keyName(const Key &key);
// The row's keys as the help shows them, one text per key (or the row's caps).
KAVRO_APP_EXPORT QStringList keyNames(const Row &row);
KAVRO_APP_EXPORT QString text(const Row &row);
KAVRO_APP_EXPORT QString groupName(Group group);
// The first key of the row with this id, as a tooltip names it ("Maj+Z"); empty for an unknown id.
KAVRO_APP_EXPORT QString shortcut(const QString &id);

} // namespace playerkeys
