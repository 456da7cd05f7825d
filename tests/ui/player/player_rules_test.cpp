// The player view's pure rules: the keyboard map, speed steps and labels, the on-screen texts, the
// overlays in the middle of the picture.
#include "center_state.h"
#include "icons.h"
#include "language_guard.h"
#include "player_keys.h"
#include "player_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using playerkeys::Action;
using playerkeys::Command;

namespace {

struct KeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Command> press;  // first press
    bool repeats;                  // a key repeat does the same
};

} // namespace

TEST(PlayerKeys, EveryRowOfTheMapWithItsRepeatAndCtrlRules)
{
    const auto ctrl = Qt::ControlModifier;
    const auto pad = Qt::KeypadModifier;
    const std::optional<Command> none;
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
        {"page down", Qt::Key_PageDown, {}, Command{Action::Next}, false},
        {"media next", Qt::Key_MediaNext, {}, Command{Action::Next}, false},
        {"p", Qt::Key_P, {}, Command{Action::Previous}, false},
        {"page up", Qt::Key_PageUp, {}, Command{Action::Previous}, false},
        {"media previous", Qt::Key_MediaPrevious, {}, Command{Action::Previous}, false},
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
        {"x", Qt::Key_X, {}, none, false},
        {"tab", Qt::Key_Tab, {}, none, false},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playerkeys::commandFor(c.key, c.modifiers, false), c.press);
        EXPECT_EQ(playerkeys::commandFor(c.key, c.modifiers, true), c.repeats ? c.press : none);
    }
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
        EXPECT_EQ(playertext::faster(c.rate), c.faster);
        EXPECT_EQ(playertext::slower(c.rate), c.slower);
    }
    // Five presses of ] from 1.0.
    double r = 1.0;
    QList<double> seen;
    for (int i = 0; i < 5; ++i)
        seen << (r = playertext::faster(r));
    EXPECT_EQ(seen, (QList<double>{1.25, 1.5, 2.0, 2.0, 2.0}));
}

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
        EXPECT_EQ(playertext::speedText(1.5), c.speed15);
        EXPECT_EQ(playertext::speedText(0.75), c.speed075);
        EXPECT_EQ(playertext::speedText(1.0), c.speed1);
        EXPECT_EQ(playertext::muteText(true), c.muted);
        EXPECT_EQ(playertext::muteText(false), c.unmuted);
        EXPECT_EQ(playertext::fitName(1), c.fill);
        EXPECT_EQ(playertext::onTopText(true), c.onTop);
        EXPECT_EQ(playertext::onTopText(false), c.normal);
    }
    EXPECT_EQ(playertext::seekText(-10), u"\u221210 s"_s);
    EXPECT_EQ(playertext::seekText(5), u"+5 s"_s);
    EXPECT_EQ(playertext::seekIcon(-5), Icons::fastRewind());
    EXPECT_EQ(playertext::seekIcon(60), Icons::fastForward());
    EXPECT_EQ(playertext::volumeText(34.6), u"35 %"_s);
    EXPECT_EQ(playertext::volumeIcon(0), Icons::volumeOff());
    EXPECT_EQ(playertext::volumeIcon(5), Icons::volumeUp());
}

TEST(CenterState, TheFirstMatchingRuleDecides)
{
    using centerstate::Overlay;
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
    EXPECT_TRUE(centerstate::showsAudioPicture(true, true, 0));
    EXPECT_FALSE(centerstate::showsAudioPicture(true, true, 300)); // cover art shows instead
    EXPECT_FALSE(centerstate::showsAudioPicture(true, false, 0));
    EXPECT_FALSE(centerstate::showsAudioPicture(false, true, 0));
}
