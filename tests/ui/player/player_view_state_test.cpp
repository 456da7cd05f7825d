/*
 * Drives a PlayerViewState directly with taps, wheel turns and key codes, and checks what reaches
 * a fake player, a fake window and the on-screen display. Each test opens items through a real
 * PlayerController first and attaches the view afterwards, so the view has to pick up a queue that
 * is already playing. Input goes in through the view, while player facts such as duration,
 * position and chapters are fed in through the fake's report calls. The state is declared after
 * the fixture, so it is destroyed while the window and controller it points to still exist. Timed
 * behaviour, such as controls hiding, is awaited with a deadline rather than assumed.
 */
#include "controls_visibility.h"
#include "fake_media_player.h"
#include "fake_window_service.h"
#include "history.h"
#include "icons.h"
#include "language_guard.h"
#include "osd_model.h"
#include "player_controller.h"
#include "player_text.h"
#include "player_view_state.h"
#include "wait_for.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

struct ViewFixture {
    ViewFixture()
    {
        auto owned = std::make_unique<FakeMediaPlayer>();
        // The raw pointer has to be taken before the move: afterwards the controller owns the
        // player and the local unique_ptr is null.
        player = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
    }
    // History is one instance shared by the whole process, so it is emptied here to keep entries
    // from carrying over into the next test.
    ~ViewFixture() { History::instance()->clear(); }

    // The view over this window and controller.
    void attach(PlayerViewState &state)
    {
        state.setWindow(&window);
        state.setController(controller.get());
    }

    FakeWindowService window;
    // Borrowed from the controller, which owns the fake; use it only while the controller is
    // alive.
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<PlayerController> controller;
};

} // namespace

TEST(PlayerViewState, WindowTitleFollowsTheCurrentItemAndIsRestoredWhenTheViewGoes)
{
    ViewFixture f;
    // Three shapes of name: a local path, a link and a Windows path. The local files lose their
    // extension in the title, the link keeps its last segment whole, and the backslashes must
    // count as separators.
    f.controller->openAll({"/films/Holiday.mkv", "https://example.com/live/stream.m3u8", "C:\\Vidéos\\Été 2024.mp4"});
    {
        PlayerViewState state;
        f.attach(state);
        EXPECT_EQ(f.window.title(), "Holiday - KAVRO PLAYER");
        EXPECT_EQ(state.title(), "Holiday");

        f.controller->playAt(1);
        EXPECT_EQ(f.window.title(), "stream.m3u8 - KAVRO PLAYER");

        f.controller->playAt(2);
        EXPECT_EQ(f.window.title(), "Été 2024 - KAVRO PLAYER");

        // Stopping leaves no current item, so the window falls back to the bare program name
        // without the " - " separator.
        f.controller->stop();
        EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
        EXPECT_EQ(state.title(), "");
    }
    EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
}

TEST(PlayerViewState, TheWindowTitleOfANameOfAnyLengthStaysBounded)
{
    // A link's last segment can be the whole link: its title is cut, the program's name stays.
    ViewFixture f;
    // The last segment is 60,004 characters long, far beyond what a window title should carry.
    const QString link =
        QStringLiteral("https://example.com/") + QString(60'000, u'a') + QStringLiteral(".mp4");
    f.controller->openAll({link});
    PlayerViewState state;
    f.attach(state);
    // The item's part may take 200 characters and the " - KAVRO PLAYER" suffix adds 15, so a
    // full-length title of 215 stays within 256.
    EXPECT_LE(f.window.title().size(), 256);
    // The end of the name must survive the cut, extension included. On failure only the first 80
    // characters are printed.
    EXPECT_TRUE(f.window.title().endsWith(QStringLiteral("a.mp4 - KAVRO PLAYER")))
        << f.window.title().left(80).toStdString();
    EXPECT_LE(state.title().size(), 200);
}

TEST(PlayerViewState, ClickTogglesPlayAndHomeStops)
{
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    PlayerViewState state;
    f.attach(state);
    ASSERT_TRUE(f.controller->playing());
    state.tap();
    EXPECT_FALSE(f.controller->playing());
    state.tap();
    EXPECT_TRUE(f.controller->playing());
    // Going home drops the media altogether, unlike a tap, which only pauses it.
    state.home();
    EXPECT_FALSE(f.controller->hasMedia());
    EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
}

TEST(PlayerViewState, ClickPlaysOrPausesAtOnceAndADoubleClickTogglesFullScreenLeavingPlayback)
{
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    PlayerViewState state;
    f.attach(state);

    state.tap();
    EXPECT_FALSE(f.controller->playing()); // at once, no waiting for a second click
    state.tap();                           // within 300 ms: undone, full screen
    EXPECT_TRUE(f.controller->playing());
    EXPECT_TRUE(state.fullScreen());
    EXPECT_TRUE(f.window.isFullScreen());
}

TEST(PlayerViewState, KeysSeekChangeVolumeAndSpeedWithTheirOnScreenTexts)
{
    LanguageGuard lang(u"en"_s);
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    // The seeks below need a known range and start: 50 + 5 gives 55, then 55 - 10 gives 45.
    f.player->reportDuration(100);
    f.player->reportPosition(50);
    // Close enough to the top that one step of 5 would overshoot: 98 + 5 is capped at 100.
    f.player->setVolume(98);
    PlayerViewState state;
    f.attach(state);

    // The last argument marks a held key's repeat. Seeking accepts repeats, so holding the arrow
    // keeps moving.
    EXPECT_TRUE(state.key(Qt::Key_Right, Qt::NoModifier, true));
    EXPECT_EQ(f.player->position(), 55);
    EXPECT_EQ(state.osd()->text(), u"+5 s"_s);
    EXPECT_TRUE(state.key(Qt::Key_J, Qt::NoModifier, false));
    EXPECT_EQ(f.player->position(), 45);
    // The text uses the true minus sign U+2212, so a plain hyphen here would not match.
    EXPECT_EQ(state.osd()->text(), u"\u221210 s"_s);

    // Volume at the top stays there and shows it again; the text comes from the value sent.
    state.key(Qt::Key_Up, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"100 %"_s);
    state.key(Qt::Key_Up, Qt::NoModifier, true);
    EXPECT_EQ(state.osd()->text(), u"100 %"_s);
    // The same clamp at the bottom: 3 - 5 stops at 0, where the icon changes to the silent one.
    f.player->setVolume(3);
    state.wheel(-120); // towards the user: quieter
    EXPECT_EQ(state.osd()->text(), u"0 %"_s);
    EXPECT_EQ(state.osd()->icon(), Icons::volumeOff());
    state.wheel(+120); // away from the user: louder
    EXPECT_EQ(f.player->volume(), 5);
    state.wheel(0); // no vertical turn counts as towards
    EXPECT_EQ(f.player->volume(), 0);
    // Back up to 5, so that muting has a volume other than zero to restore.
    state.wheel(+120);

    // Mute: the outcome follows from the volume before the toggle, held M toggles once.
    state.key(Qt::Key_M, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"Muted"_s);
    EXPECT_FALSE(state.key(Qt::Key_M, Qt::NoModifier, true));
    EXPECT_EQ(f.player->volume(), 0);
    state.key(Qt::Key_M, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"Sound on"_s);
    EXPECT_EQ(f.player->volume(), 5);

    state.key(Qt::Key_BracketRight, Qt::NoModifier, false);
    EXPECT_EQ(f.player->rate(), 1.25);
    EXPECT_EQ(state.osd()->text(), u"× 1.25"_s);
    state.key(Qt::Key_Backspace, Qt::NoModifier, false);
    EXPECT_EQ(f.player->rate(), 1.0);
    EXPECT_EQ(state.osd()->text(), u"× 1"_s);

    state.key(Qt::Key_A, Qt::NoModifier, false);
    EXPECT_EQ(state.fit(), 1);
    EXPECT_EQ(state.osd()->text(), u"Fill"_s);

    // The on-screen display clears itself.
    EXPECT_TRUE(state.osd()->shown());
    // The display hides on a timer, so the event loop has to run; 3000 ms is a deadline, not the
    // expected duration.
    EXPECT_TRUE(waitFor([&] { return !state.osd()->shown(); }, 3000));

    // Keys that pass on.
    EXPECT_FALSE(state.key(Qt::Key_O, Qt::NoModifier, false));
    EXPECT_FALSE(state.key(Qt::Key_Y, Qt::NoModifier, false));
}

TEST(PlayerViewState, LeavingTheViewRestoresTheNormalWindow)
{
    LanguageGuard lang(u"fr"_s);
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    {
        PlayerViewState state;
        f.attach(state);
        state.key(Qt::Key_F, Qt::NoModifier, false);
        state.key(Qt::Key_T, Qt::NoModifier, false);
        EXPECT_EQ(state.osd()->text(), u"Toujours visible"_s);
        EXPECT_TRUE(f.window.isFullScreen());
        EXPECT_TRUE(f.window.isAlwaysOnTop());
        // Escape leaves full screen; outside it Escape is consumed and does nothing.
        EXPECT_TRUE(state.key(Qt::Key_Escape, Qt::NoModifier, false));
        EXPECT_FALSE(f.window.isFullScreen());
        EXPECT_TRUE(state.key(Qt::Key_Escape, Qt::NoModifier, false));
        EXPECT_FALSE(f.window.isFullScreen());
        // Full screen is entered again, and the window is still on top from T, so the view is
        // destroyed with both modes left to undo.
        state.key(Qt::Key_F11, Qt::NoModifier, false);
        EXPECT_TRUE(f.window.isFullScreen());
    }
    EXPECT_FALSE(f.window.isFullScreen());
    EXPECT_FALSE(f.window.isAlwaysOnTop());
    EXPECT_EQ(f.window.title(), "KAVRO PLAYER");
}

TEST(PlayerViewState, ControlsHideAfterIdleOnlyWhilePlayingAndFreeOfPointerAndMenus)
{
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    PlayerViewState state;
    f.attach(state);
    ControlsVisibility *controls = state.controls();
    ASSERT_TRUE(f.controller->playing());
    EXPECT_TRUE(controls->visible());
    EXPECT_TRUE(waitFor([&] { return !controls->visible(); }, 5000));

    // A key brings them back; paused they never hide.
    state.key(Qt::Key_Space, Qt::NoModifier, false);
    EXPECT_TRUE(controls->visible());
    // A wait of 3.2 s outlasts the 2.5 s hiding delay, so running out of time shows that the
    // controls really stayed.
    EXPECT_FALSE(waitFor([&] { return !controls->visible(); }, 3200));

    // Playing again with the pointer on the bar, then with a menu open: they stay.
    state.key(Qt::Key_Space, Qt::NoModifier, false);
    controls->setPointerOnControls(true);
    EXPECT_FALSE(waitFor([&] { return !controls->visible(); }, 3200));
    controls->setPointerOnControls(false);
    controls->setMenuOpen(true);
    // Poking restarts the idle delay with the menu already open, so the wait below covers a whole
    // delay held back by the menu alone.
    state.poke();
    EXPECT_FALSE(waitFor([&] { return !controls->visible(); }, 3200));
    controls->setMenuOpen(false); // closing the menu pokes: hidden 2.5 s later
    EXPECT_TRUE(waitFor([&] { return !controls->visible(); }, 5000));
}

TEST(PlayerViewState, SnapshotNoticeSaysWhetherAPictureWasSaved)
{
    LanguageGuard lang(u"en"_s);
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv"});
    PlayerViewState state;
    f.attach(state);
    QStringList notices;
    QObject::connect(&state, &PlayerViewState::noticeRequested, [&](const QString &t) { notices << t; });

    // The fake has no snapshot bytes yet, which is the case where there is nothing to save.
    state.key(Qt::Key_S, Qt::NoModifier, false);
    ASSERT_TRUE(waitFor([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices.last(), u"No picture to capture"_s);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The buffer writes straight into the fake's bytes, so the next S finds a real PNG to decode
    // and save.
    QBuffer buffer(&f.player->snapshotBytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    state.key(Qt::Key_S, Qt::NoModifier, false);
    ASSERT_TRUE(waitFor([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices.last(), u"Snapshot saved to Pictures\\KAVRO PLAYER"_s);

    // The other actions go to the shell.
    int opens = 0, links = 0, saves = 0;
    QObject::connect(&state, &PlayerViewState::openFilesRequested, [&] { ++opens; });
    QObject::connect(&state, &PlayerViewState::openLinkRequested, [&] { ++links; });
    QObject::connect(&state, &PlayerViewState::saveQueueRequested, [&] { ++saves; });
    // With Ctrl the letters mean something else: Ctrl+S asks to save the queue, where S alone
    // takes a snapshot.
    state.key(Qt::Key_O, Qt::ControlModifier, false);
    state.key(Qt::Key_L, Qt::ControlModifier, false);
    state.key(Qt::Key_S, Qt::ControlModifier, false);
    EXPECT_EQ(std::tuple(opens, links, saves), std::tuple(1, 1, 1));
}

TEST(PlayerViewState, TheNewKeysShowWhatTheyDidAndTheHelpClosesBeforeFullScreen)
{
    LanguageGuard lang(u"fr"_s);
    ViewFixture f;
    f.controller->openAll({"/films/Holiday.mkv", "/films/Next.mkv"});
    f.player->reportDuration(200);
    // The middle chapter has no name on purpose: its display falls back to "Chapitre 2 / 3", while
    // the named third one shows "Fin".
    f.player->reportChapters({{0, u"Générique"_s}, {60, u""_s}, {120, u"Fin"_s}});
    f.player->reportPosition(10);
    PlayerViewState state;
    f.attach(state);

    // Position 10 lies in the first chapter, so the next one starts at 60.
    EXPECT_TRUE(state.key(Qt::Key_N, Qt::ShiftModifier, false));
    EXPECT_EQ(f.player->position(), 60);
    EXPECT_EQ(state.osd()->text(), u"Chapitre 2 / 3"_s);
    EXPECT_EQ(state.osd()->icon(), Icons::bookmark());
    EXPECT_TRUE(state.key(Qt::Key_PageDown, Qt::ShiftModifier, false));
    EXPECT_EQ(state.osd()->text(), u"Fin"_s);

    // B steps through three states: set the start, set the end, switch off. Times are shown in
    // whole seconds, cut rather than rounded up: 83.4 s reads 1:23.
    f.player->reportPosition(83.4);
    state.key(Qt::Key_B, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"Boucle : début 1:23"_s);
    f.player->reportPosition(91.2);
    state.key(Qt::Key_B, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"Boucle 1:23 – 1:31"_s);
    state.key(Qt::Key_B, Qt::NoModifier, false);
    EXPECT_EQ(state.osd()->text(), u"Boucle désactivée"_s);

    // Held keys repeat the delays.
    state.key(Qt::Key_X, Qt::NoModifier, false);
    state.key(Qt::Key_X, Qt::NoModifier, true);
    state.key(Qt::Key_X, Qt::NoModifier, true);
    // One press and two repeats of 0.1 s each make 0.3, written with the French decimal comma.
    EXPECT_EQ(state.osd()->text(), u"Décalage des sous-titres +0,3 s"_s);
    state.key(Qt::Key_Z, Qt::ShiftModifier, false);
    state.key(Qt::Key_Z, Qt::ShiftModifier, true);
    EXPECT_EQ(state.osd()->text(), u"Décalage du son \u22120,2 s"_s);

    // A digit jumps to that tenth of the duration: 30 % of 200 s is 60 s. That lies before the
    // last reported position of 91.2, hence the rewind icon.
    state.key(Qt::Key_3, Qt::NoModifier, false);
    EXPECT_EQ(f.player->position(), 60);
    EXPECT_EQ(state.osd()->text(), u"1:00 (30 %)"_s);
    EXPECT_EQ(state.osd()->icon(), Icons::fastRewind());

    // A frame step shows the time it reached.
    f.player->reportPosition(83.417);
    state.key(Qt::Key_Period, Qt::NoModifier, true);
    EXPECT_TRUE(waitFor([&] { return state.osd()->text() == u"1:23,417"_s; }));

    // The help: ? and F1 toggle it; Escape closes it before it leaves full screen.
    state.key(Qt::Key_F, Qt::NoModifier, false);
    state.key(Qt::Key_Question, Qt::ShiftModifier, false);
    EXPECT_TRUE(state.helpShown());
    EXPECT_TRUE(state.key(Qt::Key_Escape, Qt::NoModifier, false));
    EXPECT_FALSE(state.helpShown());
    EXPECT_TRUE(f.window.isFullScreen());
    state.key(Qt::Key_F1, Qt::NoModifier, false);
    EXPECT_TRUE(state.helpShown());
    state.key(Qt::Key_F1, Qt::NoModifier, false);
    EXPECT_FALSE(state.helpShown());
    state.key(Qt::Key_Escape, Qt::NoModifier, false);
    EXPECT_FALSE(f.window.isFullScreen());

    // Past the last chapter, Shift+N plays the next item.
    f.player->reportPosition(150);
    state.key(Qt::Key_N, Qt::ShiftModifier, false);
    EXPECT_EQ(f.controller->index(), 1);
}
