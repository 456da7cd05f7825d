// The player view's pure rules: the keyboard map, speed steps and labels, the on-screen texts, the
// overlays in the middle of the picture.
#include "center_state.h"
#include "icons.h"
#include "keyboard_help.h"
#include "language_guard.h"
#include "player_keys.h"
#include "player_text.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using playerkeys::Action;
using playerkeys::Command;

namespace {

// One key press and what the map must answer to it. Each case is asked twice, as a first press and
// as a repeat, so one row pins both answers.
struct KeyCase {
    const char *name;
    int key;
    // Passed to the lookup exactly as written. The keypad counts as a modifier here, which is how
    // Qt tells the keypad plus from the one on the main keys.
    Qt::KeyboardModifiers modifiers;
    // Empty when the map has no command for this key with these modifiers.
    std::optional<Command> press;  // first press
    // When false, the repeat must give no command at all, rather than some other one.
    bool repeats;                  // a key repeat does the same
};

} // namespace

// The expected commands are written out by hand and not read from rows(), so a changed binding,
// amount or repeat rule in the map has to be changed here too.
TEST(PlayerKeys, EveryRowOfTheMapWithItsRepeatAndCtrlRules)
{
    const auto ctrl = Qt::ControlModifier;
    const auto pad = Qt::KeypadModifier;
    const auto shift = Qt::ShiftModifier;
    // Stands for "no command", both as the first answer in the table and as the expected repeat of
    // keys that act once.
    const std::optional<Command> none;
    // Seek amounts are in seconds, delay amounts in milliseconds, and JumpToTenth carries the
    // digit pressed. Several keys appear with and without a modifier because the modifier decides:
    // L alone seeks 10 s forward but Ctrl+L opens a link, O does nothing without Ctrl, and plus
    // works only from the keypad. Others show a modifier being ignored: Ctrl+N is still Next, and
    // a digit or a period typed with Shift keeps its meaning for AZERTY layouts.
    const KeyCase cases[] = {
        {"left", Qt::Key_Left, {}, Command{Action::SeekBy, -5}, true},
        {"ctrl left", Qt::Key_Left, ctrl, Command{Action::SeekBy, -60}, true},
        {"right", Qt::Key_Right, {}, Command{Action::SeekBy, 5}, true},
        {"ctrl right", Qt::Key_Right, ctrl, Command{Action::SeekBy, 60}, true},
        {"up", Qt::Key_Up, {}, Command{Action::VolumeBy, 5}, true},
        {"down", Qt::Key_Down, ctrl, Command{Action::VolumeBy, -5}, true},
        {"space", Qt::Key_Space, {}, Command{Action::TogglePlay}, false},
        {"k", Qt::Key_K, {}, Command{Action::TogglePlay}, false},
        {"media play/pause", Qt::Key_MediaTogglePlayPause, {}, Command{Action::TogglePlay}, false},
        {"X11 play/pause key", Qt::Key_MediaPlay, {}, Command{Action::TogglePlay}, false},
        {"media pause", Qt::Key_MediaPause, {}, Command{Action::TogglePlay}, false},
        {"j", Qt::Key_J, {}, Command{Action::SeekBy, -10}, false},
        {"l", Qt::Key_L, {}, Command{Action::SeekBy, 10}, false},
        {"ctrl l", Qt::Key_L, ctrl, Command{Action::OpenLink}, false},
        {"f", Qt::Key_F, {}, Command{Action::ToggleFullScreen}, false},
        {"f11", Qt::Key_F11, {}, Command{Action::ToggleFullScreen}, false},
        {"enter", Qt::Key_Return, {}, Command{Action::ToggleFullScreen}, false},
        {"keypad enter", Qt::Key_Enter, pad, none, false},
        {"escape", Qt::Key_Escape, {}, Command{Action::LeaveFullScreen}, false},
        {"m", Qt::Key_M, {}, Command{Action::ToggleMute}, false},
        {"n", Qt::Key_N, {}, Command{Action::Next}, false},
        {"ctrl n", Qt::Key_N, ctrl, Command{Action::Next}, false},
        {"page down", Qt::Key_PageDown, {}, Command{Action::Next}, false},
        {"media next", Qt::Key_MediaNext, {}, Command{Action::Next}, false},
        {"shift media next", Qt::Key_MediaNext, shift, Command{Action::Next}, false},
        {"p", Qt::Key_P, {}, Command{Action::Previous}, false},
        {"page up", Qt::Key_PageUp, {}, Command{Action::Previous}, false},
        {"media previous", Qt::Key_MediaPrevious, {}, Command{Action::Previous}, false},
        // The one change of meaning: with Shift they move by chapter.
        {"shift n", Qt::Key_N, shift, Command{Action::NextChapter}, false},
        {"shift page down", Qt::Key_PageDown, shift, Command{Action::NextChapter}, false},
        {"shift p", Qt::Key_P, shift, Command{Action::PreviousChapter}, false},
        {"shift page up", Qt::Key_PageUp, shift, Command{Action::PreviousChapter}, false},
        {"b", Qt::Key_B, {}, Command{Action::ToggleLoop}, false},
        {".", Qt::Key_Period, {}, Command{Action::FrameStep, 1}, true},
        {". with shift (AZERTY)", Qt::Key_Period, shift, Command{Action::FrameStep, 1}, true},
        {",", Qt::Key_Comma, {}, Command{Action::FrameStep, -1}, true},
        {"x", Qt::Key_X, {}, Command{Action::SubtitleDelayBy, 100}, true},
        {"z", Qt::Key_Z, {}, Command{Action::SubtitleDelayBy, -100}, true},
        {"shift x", Qt::Key_X, shift, Command{Action::AudioDelayBy, 100}, true},
        {"shift z", Qt::Key_Z, shift, Command{Action::AudioDelayBy, -100}, true},
        {"0", Qt::Key_0, {}, Command{Action::JumpToTenth, 0}, false},
        {"3", Qt::Key_3, {}, Command{Action::JumpToTenth, 3}, false},
        {"9 with shift (AZERTY)", Qt::Key_9, shift, Command{Action::JumpToTenth, 9}, false},
        {"keypad 5", Qt::Key_5, pad, Command{Action::JumpToTenth, 5}, false},
        {"?", Qt::Key_Question, shift, Command{Action::ToggleHelp}, false},
        {"f1", Qt::Key_F1, {}, Command{Action::ToggleHelp}, false},
        {"ctrl o", Qt::Key_O, ctrl, Command{Action::OpenFiles}, false},
        {"o", Qt::Key_O, {}, none, false},
        {"ctrl s", Qt::Key_S, ctrl, Command{Action::SaveQueue}, false},
        {"s", Qt::Key_S, {}, Command{Action::Screenshot}, false},
        {"t", Qt::Key_T, ctrl, Command{Action::ToggleOnTop}, false},
        {"a", Qt::Key_A, {}, Command{Action::CycleFit}, false},
        {"q", Qt::Key_Q, {}, Command{Action::ToggleQueue}, false},
        {"[", Qt::Key_BracketLeft, {}, Command{Action::Slower}, false},
        {"-", Qt::Key_Minus, {}, Command{Action::Slower}, false},
        {"keypad -", Qt::Key_Minus, pad, Command{Action::Slower}, false},
        {"]", Qt::Key_BracketRight, {}, Command{Action::Faster}, false},
        {"=", Qt::Key_Equal, {}, Command{Action::Faster}, false},
        {"keypad +", Qt::Key_Plus, pad, Command{Action::Faster}, false},
        {"+ off the keypad", Qt::Key_Plus, {}, none, false},
        {"backspace", Qt::Key_Backspace, {}, Command{Action::NormalSpeed}, false},
        {"home", Qt::Key_Home, {}, Command{Action::SeekToStart}, false},
        {"media stop", Qt::Key_MediaStop, {}, Command{Action::Stop}, false},
        {"y", Qt::Key_Y, {}, none, false},
        {"tab", Qt::Key_Tab, {}, none, false},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playerkeys::commandFor(c.key, c.modifiers, false), c.press);
        // The last argument says that the press is an auto-repeat. Holding Left goes on seeking,
        // but holding F must not flip full screen back and forth, so its repeat is expected to be
        // empty.
        EXPECT_EQ(playerkeys::commandFor(c.key, c.modifiers, true), c.repeats ? c.press : none);
    }
}

// Tries each key named in the map with the eight combinations of Ctrl, Shift and keypad, and
// counts the entries that would accept it. Unique ids matter as well, because the help and
// shortcut() find rows by id.
TEST(PlayerKeys, NoTwoRowsClaimTheSamePressAndEveryIdIsUnique)
{
    // The lookup takes the first row that matches: a second one would be shadowed without a word.
    QSet<int> keys;
    QSet<QString> ids;
    for (const playerkeys::Row &row : playerkeys::rows()) {
        EXPECT_FALSE(ids.contains(row.id)) << row.id.toStdString();
        ids.insert(row.id);
        // shortcut() names a row by its first key, so a row without keys would have nothing to
        // show.
        EXPECT_FALSE(row.keys.isEmpty()) << row.id.toStdString();
        for (const playerkeys::Key &k : row.keys)
            keys.insert(k.key);
    }
    using playerkeys::Mod;
    // Any accepts both states. Otherwise the modifier must be down exactly when the entry asks for
    // Held: with Held and held == false the comparison is true == false, so the entry does not
    // match.
    const auto matches = [](Mod m, bool held) { return m == Mod::Any || (m == Mod::Held) == held; };
    for (const int key : keys) {
        // Each number from 0 to 7 is read as three bits: 5 means Ctrl and keypad without Shift.
        for (int mods = 0; mods < 8; ++mods) {
            const bool ctrl = mods & 1, shift = mods & 2, keypad = mods & 4;
            // Filled per key entry and not per row, so a row that lists the same key twice under
            // overlapping modifiers fails too, with its id printed twice.
            QStringList claimed;
            for (const playerkeys::Row &row : playerkeys::rows()) {
                for (const playerkeys::Key &k : row.keys) {
                    if (k.key == key && matches(k.ctrl, ctrl) && matches(k.shift, shift) && matches(k.keypad, keypad))
                        claimed << row.id;
                }
            }
            // Zero claims are fine: plus without the keypad modifier, for one, belongs to no row.
            // The key is printed as its Qt code in decimal.
            EXPECT_LE(claimed.size(), 1) << key << " mods " << mods << ": " << claimed.join(u' ').toStdString();
        }
    }
}

// Builds the help once per language and compares it with the map, then samples a few rows for
// translated key names, number format and grouping of keys.
TEST(PlayerKeys, TheHelpListsEveryRowOnceInItsGroupInTheChosenLanguage)
{
    struct Case {
        const char *lang;
        // The key fields hold the labels of a row joined by a space, so their order is checked
        // along with their wording.
        QString firstGroup, lastGroup, nextChapterKeys, subtitlesEarlier, spaceKey, digits;
    };
    const Case cases[] = {
        {"fr", u"Lecture"_s, u"Fenêtre"_s, u"Maj+N Maj+Page suiv."_s, u"Sous-titres plus tôt (−0,1 s)"_s,
         u"Espace"_s, u"0 … 9"_s},
        {"en", u"Playback"_s, u"Window"_s, u"Shift+N Shift+Page Down"_s, u"Subtitles earlier (−0.1 s)"_s,
         u"Space"_s, u"0 … 9"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lang);
        // Has to stand before build(), because the titles, texts and key names it returns depend
        // on the language in force.
        LanguageGuard lang(QString::fromLatin1(c.lang));
        const QVariantList sections = KeyboardHelp::build();
        // An ASSERT and not an EXPECT: first() and last() below need a list that is not empty, so
        // the test stops here if the sections are missing.
        ASSERT_EQ(sections.size(), 5);
        EXPECT_EQ(sections.first().toMap().value("title").toString(), c.firstGroup);
        EXPECT_EQ(sections.last().toMap().value("title").toString(), c.lastGroup);
        // Lets the checks below find a row without knowing its section. An insert would silently
        // replace a row of the same id, hence the contains() check before it.
        QMap<QString, QVariantMap> byId;
        int count = 0;
        for (const QVariant &section : sections) {
            for (const QVariant &row : section.toMap().value("rows").toList()) {
                const QVariantMap r = row.toMap();
                EXPECT_FALSE(byId.contains(r.value("id").toString()));
                byId.insert(r.value("id").toString(), r);
                // Counted apart from byId, whose size would hide a row listed twice.
                ++count;
            }
        }
        // Every row of the map, and nothing else.
        EXPECT_EQ(count, playerkeys::rows().size());
        EXPECT_EQ(byId.value("nextChapter").value("keys").toStringList().join(u' '), c.nextChapterKeys);
        EXPECT_EQ(byId.value("subtitlesEarlier").value("text").toString(), c.subtitlesEarlier);
        EXPECT_EQ(byId.value("togglePlay").value("keys").toStringList().first(), c.spaceKey);
        // The ten digit keys share one row and are shown as a single range, not as ten labels.
        EXPECT_EQ(byId.value("jumpToTenth").value("keys").toStringList(), QStringList{c.digits});
        // The same in both languages, so it needs no field in the table. The modifier is part of
        // the label, which sets this row apart from the plain arrow.
        EXPECT_EQ(byId.value("seekBack60").value("keys").toStringList(), QStringList{u"Ctrl+←"_s});
    }
    // What a tooltip names is the row's first key.
    LanguageGuard fr(u"fr"_s);
    // Shift+Z moves the sound by −100 ms in the key map; in French the modifier reads Maj.
    EXPECT_EQ(playerkeys::shortcut(u"soundEarlier"_s), u"Maj+Z"_s);
    // An unknown id gives an empty string, not an error.
    EXPECT_EQ(playerkeys::shortcut(u"nothing"_s), QString());
}

TEST(PlayerText, FasterAndSlowerFromEverySpeedAndFromRatesOffTheList)
{
    const struct {
        double rate, faster, slower;
    } cases[] = {
        {0.5, 0.75, 0.5}, {0.75, 1.0, 0.5}, {1.0, 1.25, 0.75}, {1.25, 1.5, 1.0}, {1.5, 2.0, 1.25},
        {2.0, 2.0, 1.5},  {0.3, 0.5, 0.5},  {0.9, 1.0, 0.75},  {1.1, 1.25, 1.0}, {3.0, 2.0, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        // Exact comparison of doubles works here because the expected speeds are multiples of a
        // quarter, which a double holds without rounding.
        EXPECT_EQ(playertext::faster(c.rate), c.faster);
        EXPECT_EQ(playertext::slower(c.rate), c.slower);
    }
    // Five presses of ] from 1.0.
    double r = 1.0;
    // Each result feeds the next press: the top speed is reached on the third one and the last two
    // change nothing.
    QList<double> seen;
    for (int i = 0; i < 5; ++i)
        seen << (r = playertext::faster(r));
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_EQ(seen, (QList<double>{1.25, 1.5, 2.0, 2.0, 2.0}));
}

// Covers the short messages for speed, sound, picture fit and window, then those for seeking and
// volume.
TEST(PlayerText, OnScreenTextsInBothLanguages)
{
    const struct {
        const char *lang;
        QString speed15, speed075, speed1, muted, unmuted, fill, onTop, normal;
    } cases[] = {
        {"fr", u"× 1,5"_s, u"× 0,75"_s, u"× 1"_s, u"Son coupé"_s, u"Son rétabli"_s, u"Remplir"_s,
         u"Toujours visible"_s, u"Fenêtre normale"_s},
        {"en", u"× 1.5"_s, u"× 0.75"_s, u"× 1"_s, u"Muted"_s, u"Sound on"_s, u"Fill"_s, u"Always on top"_s,
         u"Normal window"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        LanguageGuard lang(QString::fromLatin1(c.lang));
        // Decimals are shown only as far as needed: 1.5 keeps one, 0.75 keeps two, 1.0 has none.
        // The decimal mark follows the language.
        EXPECT_EQ(playertext::speedText(1.5), c.speed15);
        EXPECT_EQ(playertext::speedText(0.75), c.speed075);
        EXPECT_EQ(playertext::speedText(1.0), c.speed1);
        EXPECT_EQ(playertext::muteText(true), c.muted);
        EXPECT_EQ(playertext::muteText(false), c.unmuted);
        EXPECT_EQ(playertext::fitName(1), c.fill);
        EXPECT_EQ(playertext::onTopText(true), c.onTop);
        // Switching off names the state the window returns to, not a negated "on top".
        EXPECT_EQ(playertext::onTopText(false), c.normal);
    }
    // These texts are the same in both languages, so they stand outside the loop. The sign is
    // written in both directions, and the minus is U+2212, not the hyphen from the keyboard.
    EXPECT_EQ(playertext::seekText(-10), u"\u221210 s"_s);
    EXPECT_EQ(playertext::seekText(5), u"+5 s"_s);
    // The icon follows the sign of the seek; 5 s back and 60 s forward differ in direction, not in
    // size.
    EXPECT_EQ(playertext::seekIcon(-5), Icons::fastRewind());
    EXPECT_EQ(playertext::seekIcon(60), Icons::fastForward());
    // Volume is rounded to a whole percent: 34.6 shows as 35.
    EXPECT_EQ(playertext::volumeText(34.6), u"35 %"_s);
    EXPECT_EQ(playertext::volumeIcon(0), Icons::volumeOff());
    EXPECT_EQ(playertext::volumeIcon(5), Icons::volumeUp());
}

TEST(PlayerText, LoopFrameAndDelayTextsInBothLanguages)
{
    const abloop::Loop off;
    // A start without an end. 83.9 s must read 1:23: loop times drop the fraction, where rounding
    // would give 1:24.
    const abloop::Loop started{83.9, std::nullopt};
    // Both ends set; 91.5 s likewise reads 1:31.
    const abloop::Loop span{83.0, 91.5};
    const struct {
        const char *lang;
        QString off, started, span, frame, frameHour, subLater, audioEarlier, zero, whole, fine, jump;
    } cases[] = {
        {"fr", u"Boucle désactivée"_s, u"Boucle : début 1:23"_s, u"Boucle 1:23 – 1:31"_s, u"1:23,417"_s,
         u"1:02:03,040"_s, u"Décalage des sous-titres +0,3 s"_s, u"Décalage du son −0,2 s"_s, u"0,0 s"_s,
         u"+1,0 s"_s, u"−1,25 s"_s, u"3:00 (30 %)"_s},
        {"en", u"Loop off"_s, u"Loop: start 1:23"_s, u"Loop 1:23 – 1:31"_s, u"1:23.417"_s, u"1:02:03.040"_s,
         u"Subtitle delay +0.3 s"_s, u"Audio delay −0.2 s"_s, u"0.0 s"_s, u"+1.0 s"_s, u"−1.25 s"_s,
         u"3:00 (30 %)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        LanguageGuard lang(QString::fromLatin1(c.lang));
        EXPECT_EQ(playertext::loopText(off), c.off);
        EXPECT_EQ(playertext::loopText(started), c.started);
        EXPECT_EQ(playertext::loopText(span), c.span);
        // Stepping by frame needs milliseconds, unlike the loop text for nearly the same position.
        EXPECT_EQ(playertext::frameTimeText(83.417), c.frame);
        // 3723.04 s is 3600 + 120 + 3.04. Once there are hours, minutes and seconds take two
        // digits, and the fraction is padded to three: 040.
        EXPECT_EQ(playertext::frameTimeText(3723.04), c.frameHour);
        // Delays come in as milliseconds and are shown in seconds, so 300 reads +0.3 s.
        EXPECT_EQ(playertext::subtitleDelayText(300), c.subLater);
        EXPECT_EQ(playertext::audioDelayText(-200), c.audioEarlier);
        // Zero carries no sign. One decimal is kept even for whole seconds (+1.0 s), and a second
        // one appears when the value needs it (−1.25 s).
        EXPECT_EQ(playertext::delayValue(0), c.zero);
        EXPECT_EQ(playertext::delayValue(1000), c.whole);
        EXPECT_EQ(playertext::delayValue(-1250), c.fine);
        // The position is in milliseconds and the digit counts tenths: 180000 ms is 3:00, and 3
        // gives 30 %.
        EXPECT_EQ(playertext::jumpText(180000, 3), c.jump);
    }
}

// Several conditions can hold at once, so the order of the rules is what is tested. An error wins
// over buffering while the duration is 0; buffering wins over the play symbol.
TEST(CenterState, TheFirstMatchingRuleDecides)
{
    using centerstate::Overlay;
    // Fields not named keep their defaults, so a case without .playing counts as paused. With a
    // duration of 12 the error no longer decides and the paused video rule gives the play symbol.
    const struct {
        const char *name;
        centerstate::Input in;
        Overlay expected;
    } cases[] = {
        {"error before any duration", {.hasError = true, .duration = 0, .buffering = true}, Overlay::Failure},
        {"error after a known duration", {.hasError = true, .duration = 12}, Overlay::PlaySymbol},
        {"buffering while paused", {.duration = 12, .buffering = true}, Overlay::Buffering},
        {"playing", {.duration = 12, .playing = true}, Overlay::Nothing},
        {"paused, duration unknown", {.duration = 0}, Overlay::Nothing},
        {"paused sound file", {.duration = 12, .audioItem = true}, Overlay::Nothing},
        {"paused video", {.duration = 12}, Overlay::PlaySymbol},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(centerstate::overlayFor(c.in), c.expected);
    }
    // Both flags must be true and the last value 0; the lines below break one condition at a time.
    EXPECT_TRUE(centerstate::showsAudioPicture(true, true, 0));
    EXPECT_FALSE(centerstate::showsAudioPicture(true, true, 300)); // cover art shows instead
    EXPECT_FALSE(centerstate::showsAudioPicture(true, false, 0));
    EXPECT_FALSE(centerstate::showsAudioPicture(false, true, 0));
}

TEST(KeyboardHelp, SectionsGoIntoColumnsInOrderWithTheTallestAsShortAsItCanBe)
{
    // The count does not grow in step with the width: 600 gives two columns, and 2000 gives just
    // three.
    EXPECT_EQ(KeyboardHelp::columnCountFor(299), 1);
    EXPECT_EQ(KeyboardHelp::columnCountFor(600), 2);
    EXPECT_EQ(KeyboardHelp::columnCountFor(2000), 3);
    // Flattens the columns to one string each, titles joined by +, so a comparison checks both the
    // split and the order inside a column.
    const auto titles = [](const QVariantList &columns) {
        QStringList out;
        for (const QVariant &column : columns) {
            QStringList names;
            for (const QVariant &section : column.toList())
                names << section.toMap().value("title").toString();
            out << names.join(u'+');
        }
        return out;
    };
    // The titles are compared in English, so the language must be set before columns() is called.
    LanguageGuard en(u"en"_s);
    EXPECT_EQ(titles(KeyboardHelp::columns(1)),
              QStringList{u"Playback+Picture+Sound and subtitles+Playlist+Window"_s});
    // Playback is the longest section: it stands alone, the others share.
    EXPECT_EQ(titles(KeyboardHelp::columns(3)),
              (QStringList{u"Playback"_s, u"Picture+Sound and subtitles"_s, u"Playlist+Window"_s}));
    // Sections keep their order, so only the place of the cut can vary. Here it falls after
    // Picture; cutting after Playback would pile the other four into the second column.
    EXPECT_EQ(titles(KeyboardHelp::columns(2)),
              (QStringList{u"Playback+Picture"_s, u"Sound and subtitles+Playlist+Window"_s}));
}
