// The control bar's and the seek bar's state over the player view's state, on the scripted player:
// what reaches the controller and the player for each control, and the fallbacks while nothing is
// known.
#include "control_bar_state.h"
#include "controls_visibility.h"
#include "fake_media_player.h"
#include "fake_window_service.h"
#include "history.h"
#include "language_guard.h"
#include "osd_model.h"
#include "player_controller.h"
#include "player_view_state.h"
#include "seek_bar_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs ControlBarState and SeekBarState over a PlayerController and a PlayerViewState, with a
// scripted player at the bottom. A call on a bar goes down and is checked in the player's recorded
// calls, position, rate or track ids, and a report made on the player comes back up as the bar's
// values and signals. The fixture joins the player to the controller and the window to the view. A
// test sets the controller on the view itself, so that it can also try a view without one. Where
// recorded calls are compared, they are cleared first, so the comparison covers just the steps
// after that.
struct BarFixture
{
    BarFixture()
    {
        auto owned = std::make_unique<FakeMediaPlayer>();
        // Ownership goes to the controller on the next line, so this plain pointer is kept for the
        // script and is valid as long as the controller lives.
        player = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
        view.setWindow(&window);
    }
    // The history is one instance for the whole process, so it is cleared to keep one test's
    // entries out of the next.
    ~BarFixture() { History::instance()->clear(); }

    // Members end in reverse order: the view goes before the controller and the window that it was
    // given.
    FakeWindowService window;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<PlayerController> controller;
    PlayerViewState view;
};

// The type is a parameter because one list mixes both kinds, whose ids are counted apart: audio
// "1" and subtitle "1" stand side by side below.
QVariantMap track(const QString &type, const QString &id, bool external = false)
{
    return {{u"id"_s, id},
            {u"type"_s, type},
            {u"title"_s, QString()},
            {u"lang"_s, QString()},
            {u"external"_s, external}};
}

} // namespace

TEST(ControlBarState, WithoutAPlayerEverythingReadsItsFallback)
{
    LanguageGuard en(u"en"_s);
    ControlBarState bar;
    EXPECT_FALSE(bar.playing());
    EXPECT_EQ(bar.playTip(), u"Play (Space)"_s);
    // No player reads as volume 0, which also gives the muted icon, while the speed falls back to
    // ×1 and not to 0.
    EXPECT_EQ(bar.volume(), 0);
    EXPECT_EQ(bar.volumeIcon(), u"volumeOff"_s);
    EXPECT_EQ(bar.timeText(), u"0:00"_s);
    EXPECT_EQ(bar.speedText(), u"×1"_s);
    EXPECT_FALSE(bar.speedHighlighted());
    EXPECT_FALSE(bar.nextEnabled());
    EXPECT_FALSE(bar.audioMenuShown());
    EXPECT_FALSE(bar.subtitlesOn());
    // Clicks reach nothing and break nothing.
    bar.next();
    bar.togglePlay();
    bar.chooseSubtitle(u"no"_s);

    BarFixture f;
    bar.setView(&f.view); // a view without a controller yet
    EXPECT_EQ(bar.timeText(), u"0:00"_s);
    EXPECT_FALSE(bar.playing());
}

TEST(ControlBarState, NextAtTheLastItemFollowsRepeatAndTheTenSecondJumpsShowNoOnScreenDisplay)
{
    BarFixture f;
    f.controller->openAll({u"/films/One.mkv"_s, u"/films/Two.mkv"_s});
    // Index 1 is the last of the two items, the place where repeat decides whether there is a next
    // one.
    f.controller->playAt(1);
    f.view.setController(f.controller.get());
    ControlBarState bar;
    bar.setView(&f.view);
    // The player reports in seconds, not in the milliseconds that the rules take.
    f.player->reportDuration(60);
    f.player->reportPosition(30);

    // The lines below mean something only with repeat off, so the test stops here if it is not.
    ASSERT_EQ(f.controller->repeat(), PlayerController::Repeat::Off);
    EXPECT_FALSE(bar.nextEnabled());
    f.player->calls.clear();
    bar.next(); // disabled: ignored
    EXPECT_EQ(f.player->calls, QStringList());

    // Made just before the change, so the signals from the set-up are not counted.
    QSignalSpy changed(&bar, &ControlBarState::changed);
    f.controller->cycleRepeat(); // all: the last item is followed by the first
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(bar.nextEnabled());
    bar.next();
    EXPECT_EQ(f.controller->index(), 0);
    // The other item is open now, so duration and position are reported again. From 30, one jump
    // back gives 20 and two forward give 40.
    f.player->reportDuration(60);
    f.player->reportPosition(30);

    bar.seekBack();
    EXPECT_DOUBLE_EQ(f.player->position(), 20);
    bar.seekForward();
    bar.seekForward();
    EXPECT_DOUBLE_EQ(f.player->position(), 40);
    EXPECT_FALSE(f.view.osd()->shown());

    // The slider sets the volume without a display either; the icon follows.
    bar.setVolume(49);
    EXPECT_EQ(bar.volumeIcon(), u"volumeDown"_s);
    bar.setVolume(50);
    EXPECT_EQ(bar.volumeIcon(), u"volumeUp"_s);
    EXPECT_FALSE(f.view.osd()->shown());

    // The speed menu goes through the view, which shows the speed.
    LanguageGuard en(u"en"_s);
    bar.chooseSpeed(1.5);
    EXPECT_EQ(f.player->rate(), 1.5);
    EXPECT_EQ(bar.speedText(), u"×1.5"_s);
    EXPECT_TRUE(bar.speedHighlighted());
    // The display writes a space after the sign, and the bar's own text does not.
    EXPECT_EQ(f.view.osd()->text(), u"× 1.5"_s);
}

TEST(ControlBarState, TrackMenusFollowThePlayerAndChooseThroughIt)
{
    LanguageGuard en(u"en"_s);
    BarFixture f;
    f.controller->openAll({u"/films/Two.mkv"_s});
    f.view.setController(f.controller.get());
    ControlBarState bar;
    bar.setView(&f.view);
    QSignalSpy tracks(&bar, &ControlBarState::tracksChanged);

    f.player->reportTracks({track(u"audio"_s, u"1"_s), track(u"sub"_s, u"1"_s)});
    // An automatic subtitle choice counts as off, so subtitlesOn stays false below although the
    // file has a subtitle track.
    f.player->reportSelectedTracks(u"1"_s, u"auto"_s);
    // One signal at least for the list and one for the selection. More are allowed, as their
    // number is not part of the rule.
    EXPECT_GE(tracks.size(), 2);
    EXPECT_FALSE(bar.audioMenuShown());
    EXPECT_FALSE(bar.subtitlesOn());

    f.player->reportTracks({track(u"audio"_s, u"1"_s), track(u"audio"_s, u"2"_s), track(u"sub"_s, u"1"_s)});
    EXPECT_TRUE(bar.audioMenuShown());
    bar.chooseAudio(u"2"_s);
    EXPECT_EQ(f.player->audioTrackId(), u"2"_s);
    // The audio menu has no entry for off, so index 1 is the second track.
    EXPECT_TRUE(bar.audioEntries()[1].toMap().value(u"ticked"_s).toBool());

    bar.chooseSubtitle(u"1"_s);
    EXPECT_TRUE(bar.subtitlesOn());
    bar.chooseSubtitle(u"no"_s);
    EXPECT_EQ(f.player->subtitleTrackId(), u"no"_s);
    EXPECT_FALSE(bar.subtitlesOn());
    EXPECT_TRUE(bar.subtitleEntries().first().toMap().value(u"ticked"_s).toBool());

    // The file entry asks the shell for a file and leaves the selection alone.
    QSignalSpy load(&f.view, &PlayerViewState::loadSubtitleRequested);
    bar.chooseSubtitle(u"file"_s);
    EXPECT_EQ(load.size(), 1);
    EXPECT_EQ(f.player->subtitleTrackId(), u"no"_s);
}

TEST(ControlBarState, AnOpenMenuKeepsTheControlsAndClosingItPokes)
{
    BarFixture f;
    f.controller->openAll({u"/films/One.mkv"_s});
    f.view.setController(f.controller.get());
    ControlBarState bar;
    bar.setView(&f.view);
    ControlsVisibility *controls = f.view.controls();
    bar.setMenuOpen(true);
    EXPECT_TRUE(controls->menuOpen());
    bar.setMenuOpen(false);
    EXPECT_FALSE(controls->menuOpen());
    bar.setPointerOnControls(true);
    EXPECT_TRUE(controls->pointerOnControls());
}

TEST(SeekBarState, ADragMovesOnlyTheDrawingAndSeeksOnceOnRelease)
{
    BarFixture f;
    f.controller->openAll({u"/films/One.mkv"_s});
    SeekBarState bar;
    // This bar takes the player directly and needs neither the view nor its controller.
    bar.setPlayer(f.player);
    // The width turns the pointer's x into a time: with 100 s over 400 px, x 100 is 25 s and x 300
    // is 75 s, shown as 1:15.
    bar.setWidth(400);
    f.player->reportDuration(100);
    f.player->reportPosition(10);
    EXPECT_DOUBLE_EQ(bar.played(), 0.1);
    EXPECT_TRUE(bar.handle());
    EXPECT_FALSE(bar.active());

    f.player->calls.clear();
    bar.enter();
    bar.dragStart(100);
    bar.dragUpdate(300);
    f.player->reportPosition(11); // the engine keeps reporting: the drawing stays with the pointer
    EXPECT_DOUBLE_EQ(bar.played(), 0.75);
    EXPECT_EQ(bar.bubbleText(), u"1:15"_s);
    // x 900 lies beyond the bar and is held at its end, so the release seeks to 100 and not to
    // 225.
    bar.dragUpdate(900);
    EXPECT_DOUBLE_EQ(bar.played(), 1);
    EXPECT_EQ(f.player->calls, QStringList()); // nothing sought while dragging
    bar.dragEnd();
    // Comparing the whole list also proves that there was a single seek for the whole drag.
    EXPECT_EQ(f.player->calls, QStringList{u"seek 100"_s});
    EXPECT_FALSE(bar.dragging());
    EXPECT_DOUBLE_EQ(bar.played(), 1); // the player's position again (the fake moved there)

    // A cancelled drag seeks nothing; a click seeks to its point.
    f.player->calls.clear();
    bar.dragStart(50);
    bar.dragCancel();
    EXPECT_EQ(f.player->calls, QStringList());
    bar.click(100);
    EXPECT_EQ(f.player->calls, QStringList{u"seek 25"_s});
    bar.leave();
    EXPECT_FALSE(bar.active());
    EXPECT_FALSE(bar.bubble());
}

TEST(SeekBarState, ZeroDurationDrawsNothingAndIgnoresClicks)
{
    BarFixture f;
    f.controller->openAll({u"https://example.com/live.m3u8"_s});
    SeekBarState bar;
    bar.setPlayer(f.player);
    bar.setWidth(400);
    // A live link can have a position and a buffer without any duration. Neither may be drawn, as
    // there is nothing to divide them by.
    f.player->reportPosition(42);
    f.player->reportBuffered(50);
    f.player->calls.clear();
    bar.enter();
    // Moving, clicking and dragging are all tried, since each takes its own way into the bar.
    bar.move(200);
    bar.click(200);
    bar.dragStart(100);
    bar.dragEnd();
    EXPECT_EQ(f.player->calls, QStringList());
    EXPECT_FALSE(bar.handle());
    EXPECT_FALSE(bar.bubble());
    EXPECT_FALSE(bar.seekable());
    EXPECT_DOUBLE_EQ(bar.loaded(), 0);
}

TEST(ControlBarState, TheChapterMenuFollowsThePositionAndTheDelayEntriesStepAndReset)
{
    LanguageGuard en(u"en"_s);
    BarFixture f;
    f.controller->openAll({u"/films/Two.mkv"_s});
    f.view.setController(f.controller.get());
    ControlBarState bar;
    bar.setView(&f.view);
    EXPECT_FALSE(bar.chaptersShown());

    QSignalSpy chapters(&bar, &ControlBarState::chaptersChanged);
    f.player->reportDuration(100);
    f.player->reportChapters({{0, u"One"_s}, {40, u"Two"_s}});
    EXPECT_TRUE(bar.chaptersShown());
    // Gives the value of the ticked entry, which is the chapter's index, or -1 when nothing is
    // ticked.
    const auto tickedAt = [&] {
        for (const QVariant &e : bar.chapterEntries()) {
            if (e.toMap().value(u"ticked"_s).toBool())
                return e.toMap().value(u"value"_s).toInt();
        }
        return -1;
    };
    // No position has been reported yet, and the first chapter, which starts at 0, is already the
    // current one.
    EXPECT_EQ(tickedAt(), 0);
    // Position reports inside one chapter change nothing; crossing into the next one does.
    const qsizetype before = chapters.size();
    // 10 and 20 both lie before 40, where the second chapter begins. Signalling at each report
    // would rebuild the menu all through playback, so just the step to 41 may add one.
    f.player->reportPosition(10);
    f.player->reportPosition(20);
    EXPECT_EQ(chapters.size(), before);
    f.player->reportPosition(41);
    EXPECT_EQ(chapters.size(), before + 1);
    EXPECT_EQ(tickedAt(), 1);
    bar.chooseChapter(0);
    EXPECT_EQ(f.player->position(), 0);

    // The menus' delay entries go through the view, which shows the new delay.
    bar.chooseSubtitle(u"delay+"_s);
    bar.chooseSubtitle(u"delay+"_s);
    // Each step is 100 ms, so two make 200, shown as +0.2 s.
    EXPECT_EQ(f.controller->subtitleDelay(), 200);
    EXPECT_EQ(f.view.osd()->text(), u"Subtitle delay +0.2 s"_s);
    EXPECT_EQ(bar.subtitleEntries().last().toMap().value(u"label"_s).toString(), u"Reset the delay (+0.2 s)"_s);
    bar.chooseSubtitle(u"delay0"_s);
    EXPECT_EQ(f.controller->subtitleDelay(), 0);
    EXPECT_EQ(f.view.osd()->text(), u"Subtitle delay 0.0 s"_s);

    // One audio track: the audio menu comes with a delay, to reset it.
    f.player->reportTracks({track(u"audio"_s, u"1"_s)});
    EXPECT_FALSE(bar.audioMenuShown());
    // Shift+X makes the sound 100 ms later, which is why the single step back below lands on
    // exactly 0 and hides the menu again.
    f.view.key(Qt::Key_X, Qt::ShiftModifier, false);
    EXPECT_TRUE(bar.audioMenuShown());
    bar.chooseAudio(u"delay-"_s);
    EXPECT_EQ(f.controller->audioDelay(), 0);
    EXPECT_FALSE(bar.audioMenuShown());
    EXPECT_EQ(f.player->audioTrackId(), u"auto"_s) << "a delay entry is no track";
}

TEST(SeekBarState, TicksTheChapterInTheBubbleAndTheLoopMarkers)
{
    LanguageGuard fr(u"fr"_s);
    FakeMediaPlayer player;
    player.reportDuration(60);
    player.reportChapters({{0, u"Début"_s}, {30, u""_s}});
    SeekBarState seek;
    seek.setPlayer(&player);
    seek.setWidth(600);
    // The chapter at 0 gets no tick, so just the one at 30 of 60 s is drawn.
    EXPECT_EQ(seek.ticks(), QVariantList{0.5});
    seek.enter();
    // 600 px for 60 s makes 10 px a second: x 100 is 10 s, in the first chapter, and x 400 is 40
    // s, in the second, whose empty title gives the numbered label.
    seek.move(100);
    EXPECT_EQ(seek.bubbleText(), u"0:10"_s);
    EXPECT_EQ(seek.bubbleChapter(), u"Début"_s);
    seek.move(400);
    EXPECT_EQ(seek.bubbleChapter(), u"Chapitre 2 / 2"_s);
    // A file that gains chapters late updates the bar.
    player.reportChapters({{0, u"Début"_s}, {15, u"Milieu"_s}, {30, u""_s}});
    EXPECT_EQ(seek.ticks(), (QVariantList{0.25, 0.5}));
    seek.leave();
    EXPECT_EQ(seek.bubbleChapter(), QString());

    EXPECT_FALSE(seek.loopStartShown());
    // Loop points are in seconds here, so 15 of 60 gives 0.25 and 45 gives 0.75. The start is
    // shown before an end is set.
    seek.setLoopStart(15);
    EXPECT_TRUE(seek.loopStartShown());
    EXPECT_FALSE(seek.loopEndShown());
    seek.setLoopEnd(45);
    EXPECT_DOUBLE_EQ(seek.loopStartFraction(), 0.25);
    EXPECT_DOUBLE_EQ(seek.loopEndFraction(), 0.75);
}
