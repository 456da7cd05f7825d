// PlayerController driving the real libmpv (null audio and video outputs) on generated clips.
#include "qt_path.h"
#include "player_controller.h"

#include "history.h"
#include "local_http_server.h"
#include "media_fixtures.h"
#include "media_player.h"
#include "settings.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kDeadline = 20000; // ms

// Each test gets its own engine and controller from SetUp, while the clips are generated once and
// shared by the suite. The tests act through `controller` or directly on `player`, then poll with
// waitFor, because libmpv answers asynchronously and a value read right after a call may still be
// the old one.
class PlayerControllerEngineTest : public ::testing::Test
{
protected:
    // googletest runs this once, before the first test, so the clips live in static members. Their
    // lengths matter: the expected positions, chapter starts and resume points further down are
    // worked out from them.
    static void SetUpTestSuite()
    {
        media = new MediaFixtures;
        clipA = q(media->video("a.mkv", 1.0));
        clipB = q(media->video("b.mkv", 1.0));
        clip3 = q(media->video("three.mkv", 3.0));
        song = q(media->audio("song.mp3", 2.0));
        corrupt = q(media->corrupt("broken.mp4"));
        missing = q(media->missing("gone.mkv"));
        withSidecar = q(media->video("subbed/movie.mkv", 3.0));
        // Same folder and base name as movie.mkv. The sidecar tests open the film alone and rely
        // on this pairing for the subtitle to be found.
        media->subtitle("subbed/movie.srt", 3.0);
        MediaFixtures::Video longer;
        longer.name = "long.mkv";
        // Forty seconds matches the 40000 ms that the resume tests write to the history. At 5
        // frames a second, frames lie 0.2 s apart, so a tolerance of 0.5 s on a start position
        // spans more than two frames.
        longer.seconds = 40;
        longer.width = 64;
        longer.height = 48;
        longer.fps = 5;
        longer.audioTracks = 0;
        longClip = q(media->video(longer));
        MediaFixtures::Video chaptered;
        chaptered.name = "chapters.mkv";
        chaptered.seconds = 6;
        // Chapters start at 0, 2 and 4 s of a 6 s clip. The last has an empty title, so that the
        // chapter test can check that it stays empty instead of getting a made-up one.
        chaptersClip = q(media->videoWithChapters(chaptered, {{0, "Opening"}, {2, "Middle"}, {4, ""}}));
    }
    static void TearDownTestSuite()
    {
        // Runs after the last test's TearDown, so the fixture's controller and its engine are
        // already gone when the fixtures are deleted.
        delete media;
        media = nullptr;
    }

    // The controller reports to the fixture's members until it is gone.
    void TearDown() override { controller.reset(); }

    void SetUp() override
    {
        // History and Settings are singletons that outlive a test. A position left by an earlier
        // test would make the same clip start midway in the next one.
        History::instance()->clear();
        // Both values are set again for each test: error texts and the sidecar's language are
        // compared in English, and one test switches resuming off.
        Settings::instance()->update(Settings::Changes{.lang = QStringLiteral("en"), .resume = true});
        auto engine = std::make_unique<MediaPlayer>(MediaPlayer::Options{"null"});
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against an
        // engine that did not start.
        ASSERT_TRUE(engine->isValid());
        engine->attachNullVideoOutput();
        // Taken before the move, which leaves `engine` empty. The controller owns the player from
        // then on, so this pointer is valid only as long as that controller lives.
        player = engine.get();
        controller = std::make_unique<PlayerController>(std::move(engine));
        // Records the levels in the order they are sent, which lets a test compare the whole
        // sequence and not just the last one.
        controller->setKeepAwakeSink([this](int level) { awake.push_back(level); });
    }

    static inline MediaFixtures *media = nullptr;
    static inline QString clipA, clipB, clip3, song, corrupt, missing, withSidecar, longClip, chaptersClip;

    // Paused at about `seconds`, the engine done seeking.
    bool pausedAt(double seconds)
    {
        // Pausing comes first so that the position settles at the target instead of running past
        // it. At 25 frames a second a frame lasts 0.04 s, so 0.05 s accepts the nearest frame. The
        // result is false when the wait runs out, hence the ASSERT_TRUE around most calls.
        player->pause();
        player->seek(seconds);
        return waitFor([&] { return !player->playing() && std::abs(player->position() - seconds) < 0.05; });
    }
    MediaPlayer *player = nullptr;
    std::unique_ptr<PlayerController> controller;
    // Declared after `controller` and therefore destroyed before it. Without the reset in
    // TearDown, a level sent during the controller's destruction would be pushed into a vector
    // that no longer exists.
    std::vector<int> awake;
};

TEST_F(PlayerControllerEngineTest, EndOfItemAdvancesAndTheLastStaysLoadedAtItsEnd)
{
    controller->openAll({clipA, clipB});
    // Asks for a position as well as the new index: a moved index alone would not show that
    // anything plays.
    ASSERT_TRUE(waitFor([&] { return controller->index() == 1 && player->position() > 0; }));
    ASSERT_TRUE(waitFor([&] { return player->completed(); }));
    EXPECT_EQ(controller->index(), 1);
    // An item that ran out is still loaded, unlike after stop(), where hasMedia() turns false.
    EXPECT_TRUE(controller->hasMedia());
    EXPECT_FALSE(player->playing());
}

// The clip lasts 1 s. Playing at a position between 0 and 0.9 after a completion was signalled
// therefore shows a second run, not the tail of the first.
TEST_F(PlayerControllerEngineTest, RepeatOneRestartsTheItem)
{
    // The mode goes from off to all to one, so two steps are needed.
    controller->cycleRepeat();
    controller->cycleRepeat();
    ASSERT_EQ(controller->repeat(), PlayerController::Repeat::One);
    controller->openAll({clipA});
    // Counts the signal instead of polling completed(): the restart may end that state before a
    // poll sees it.
    QSignalSpy completed(player, &MediaPlayerBase::completedChanged);
    ASSERT_TRUE(waitFor([&] { return completed.count() >= 1; }));
    // It starts again from the top and plays on.
    ASSERT_TRUE(
        waitFor([&] { return player->playing() && player->position() > 0 && player->position() < 0.9; }));
    EXPECT_EQ(controller->index(), 0);
}

TEST_F(PlayerControllerEngineTest, RepeatAllWithOneItemDoesNotRestart)
{
    controller->cycleRepeat();
    ASSERT_EQ(controller->repeat(), PlayerController::Repeat::All);
    controller->openAll({clipA});
    ASSERT_TRUE(waitFor([&] { return player->completed(); }));
    // That nothing happens cannot be waited for as a condition, so the test lets a fixed time pass
    // and then looks at the state.
    QTest::qWait(500); // a restart would have begun by now
    EXPECT_TRUE(player->completed());
    EXPECT_FALSE(player->playing());
}

TEST_F(PlayerControllerEngineTest, UnreadableItemShowsItsErrorAndIsSkippedAfterThreeSeconds)
{
    QElapsedTimer clock;
    // Started before opening, so the time the engine takes to fail adds to the measured span and
    // cannot push it below the limit. The limit of 2900 ms leaves the 3 s timer 100 ms of slack.
    clock.start();
    controller->openAll({missing, clipA});
    ASSERT_TRUE(waitFor([&] { return !controller->error().isEmpty(); }));
    // The user's words, not libmpv's.
    EXPECT_EQ(controller->error(), "This file cannot be opened");
    EXPECT_EQ(controller->index(), 0);
    ASSERT_TRUE(waitFor([&] { return controller->index() == 1; }));
    EXPECT_GE(clock.elapsed(), 2900);
    // The message belongs to the item that failed and must be gone once the next one is current.
    EXPECT_TRUE(controller->error().isEmpty());
    ASSERT_TRUE(waitFor([&] { return player->position() > 0; }));
}

TEST_F(PlayerControllerEngineTest, AStreamThatRefusesTheResumeSeekPlaysWithoutAnErrorAndAFailedOneStops)
{
    // Served whole, without ranges: libmpv cannot seek in it and says so, with advice about its
    // own options. The stream plays from its start all the same.
    QFile file(longClip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    server.answer(200, file.readAll(), "Content-Type: video/x-matroska\r\n");
    const QString link = server.url("film.mkv").toString();
    History::instance()->touch(link);
    // 15 s of 40 s is well inside the item, so the controller has a saved position to resume from
    // and the refused seek really occurs.
    History::instance()->progress(link, 15000, 40000);
    controller->openAll({link});
    ASSERT_TRUE(waitFor([&] { return controller->playing() && player->position() > 0.5; }));
    // Gives a late complaint about the seek time to arrive before the error is checked.
    QTest::qWait(500);
    EXPECT_TRUE(controller->error().isEmpty()) << controller->error().toStdString();
    EXPECT_TRUE(controller->playing());

    // A stream that cannot be reached: the user's words, and not playing at the same time.
    const QString closed = QStringLiteral("http://127.0.0.1:%1/x.mkv").arg(LocalHttpServer::closedPort());
    controller->openAll({closed});
    ASSERT_TRUE(waitFor([&] { return !controller->error().isEmpty(); }));
    EXPECT_EQ(controller->error(), "The server cannot be reached");
    // Waits for playback to be reported as off, then reads the error a second time: that change of
    // state must not wipe the message.
    EXPECT_TRUE(waitFor([&] { return !controller->playing(); }));
    EXPECT_EQ(controller->error(), "The server cannot be reached");
}

TEST_F(PlayerControllerEngineTest, QueueOfUnreadableItemsIsWalkedOnceEvenUnderRepeatAll)
{
    controller->cycleRepeat(); // all
    QSignalSpy changed(controller.get(), &PlayerController::changed);
    controller->openAll({missing, corrupt, q(media->missing("other.mkv"))});
    // Two skips of about 3 s come before the third item fails, so this wait gets a longer limit of
    // its own.
    ASSERT_TRUE(waitFor([&] { return controller->index() == 2 && !controller->error().isEmpty(); }, 30000));
    // It stays on the last item tried, its error shown: nothing moves after another skip delay.
    QTest::qWait(4000);
    EXPECT_EQ(controller->index(), 2);
    EXPECT_FALSE(controller->error().isEmpty());
    EXPECT_EQ(controller->queue().size(), 3);
}

TEST_F(PlayerControllerEngineTest, ResumesMidwayButStartsOverNearTheEnd)
{
    struct Case
    {
        qint64 savedMs;
        double expectedStart;
    };
    // Of 40 s, a save at 12 s is resumed. One at 27 s, with 13 s left, and one at 5 s both start
    // from the beginning.
    const Case cases[] = {{12000, 12.0}, {27000, 0.0}, {5000, 0.0}};
    for (const Case &c : cases) {
        History::instance()->touch(longClip);
        History::instance()->progress(longClip, c.savedMs, 40000);
        // Connected before openAll so that the first report cannot be missed, and created anew for
        // each case so that it holds no reports from the one before.
        QSignalSpy positions(player, &MediaPlayerBase::positionChanged);
        controller->openAll({longClip});
        // Looks for the first position above zero, since a report of 0 says nothing about where
        // playback began.
        ASSERT_TRUE(waitFor([&] {
            for (const auto &args : positions) {
                if (args.at(0).toDouble() > 0)
                    return true;
            }
            return false;
        }));
        double first = 0;
        for (const auto &args : positions) {
            if (args.at(0).toDouble() > 0) {
                first = args.at(0).toDouble();
                break;
            }
        }
        EXPECT_NEAR(first, c.expectedStart, 0.5) << "saved at " << c.savedMs;
        controller->stop();
        // Lets the stop finish first. A late position from this run would otherwise count as the
        // first one of the next case.
        ASSERT_TRUE(waitFor([&] { return !controller->hasMedia() && player->position() == 0; }));
    }
}

TEST_F(PlayerControllerEngineTest, ResumeSettingOffStartsAtZero)
{
    Settings::instance()->update(Settings::Changes{.resume = false});
    History::instance()->touch(longClip);
    History::instance()->progress(longClip, 12000, 40000);
    QSignalSpy positions(player, &MediaPlayerBase::positionChanged);
    controller->openAll({longClip});
    ASSERT_TRUE(waitFor([&] { return player->position() > 0; }));
    // The same save at 12 s is resumed when the setting is on. The bound of 5 s rules that out and
    // still leaves room for playback that ran on before the poll.
    EXPECT_LT(player->position(), 5.0);
}

TEST_F(PlayerControllerEngineTest, SidecarSubtitleIsSelected)
{
    controller->openAll({withSidecar});
    ASSERT_TRUE(waitFor([&] { return player->subtitleTrack().value("external").toBool(); }));
    // Loaded once: the engine does not add its own copy of the same file.
    EXPECT_EQ(player->subtitleTracks().size(), 1);
    EXPECT_EQ(player->subtitleTrack().value("title").toString(), "movie.srt");
    // The file name carries no language, and "en" is the language chosen in SetUp.
    EXPECT_EQ(player->subtitleTrack().value("lang").toString(), "en");
    ASSERT_TRUE(waitFor([&] { return player->subtitleText().startsWith("Line"); }));
}

TEST_F(PlayerControllerEngineTest, SecondPlayAtRacingTheFirstDoesNotGetTheFirstsSidecar)
{
    controller->openAll({withSidecar, clip3});
    // Called without waiting for openAll, so the start of the first item is still under way when
    // the second replaces it.
    QFuture<void> second = controller->playAt(1);
    ASSERT_TRUE(waitFor([&] { return second.isFinished() && player->position() > 0.3; }));
    // The first start has finished waiting too (its item was replaced) and found itself not current.
    EXPECT_EQ(controller->current(), clip3);
    EXPECT_TRUE(player->subtitleTracks().isEmpty());
    EXPECT_NE(player->subtitleTrack().value("external").toBool(), true);
}

TEST_F(PlayerControllerEngineTest, ScreenshotWritesAPngNamedAfterTitleAndPosition)
{
    QFuture<QString> none = controller->screenshot();
    ASSERT_TRUE(waitFor([&] { return none.isFinished(); }));
    EXPECT_TRUE(none.result().isEmpty());

    controller->openAll({clip3});
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.2; }));
    // Holds the position still, so that both shots below fall within the same displayed second and
    // get the same name.
    player->pause();
    ASSERT_TRUE(waitFor([&] { return !player->playing(); }));
    QSignalSpy saved(controller.get(), &PlayerController::screenshotSaved);
    QFuture<QString> shot = controller->screenshot();
    ASSERT_TRUE(waitFor([&] { return shot.isFinished(); }));
    const QString path = shot.result();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.first().at(0).toString(), path);
    const QString folder = QDir(qEnvironmentVariable("USERPROFILE")).filePath("Pictures/KAVRO PLAYER");
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).fileName(), "three 0-00.png");
    const QImage image(path, "PNG");
    EXPECT_EQ(image.size(), QSize(320, 240));

    // The same displayed second overwrites the same file.
    QFuture<QString> again = controller->screenshot();
    ASSERT_TRUE(waitFor([&] { return again.isFinished(); }));
    EXPECT_EQ(again.result(), path);
    // Counts the files in the folder, so it holds only while nothing else writes there. The other
    // screenshot test just asks for the path.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(PlayerControllerEngineTest, ScreenshotsGoUnderTheProfilesPicturesFolder)
{
    const QByteArray profile = qgetenv("USERPROFILE");
    const QByteArray home = qgetenv("HOME");
    qputenv("USERPROFILE", "/tmp/some profile");
    const QString withProfile = PlayerController::screenshotFolder();
    qunsetenv("USERPROFILE");
    qputenv("HOME", "/tmp/some home");
    const QString withHome = PlayerController::screenshotFolder();
    // Restored before the expectations, so the tests that follow find the profile folder they were
    // started with. USERPROFILE wins when it is set, and HOME serves when it is not.
    qputenv("USERPROFILE", profile);
    qputenv("HOME", home);
    EXPECT_EQ(withProfile, "/tmp/some profile/Pictures/KAVRO PLAYER");
    EXPECT_EQ(withHome, "/tmp/some home/Pictures/KAVRO PLAYER");
}

TEST_F(PlayerControllerEngineTest, UnmuteRestoresTheVolume)
{
    controller->openAll({clip3});
    controller->setVolume(35);
    ASSERT_TRUE(waitFor([&] { return player->volume() == 35; }));
    controller->toggleMute();
    ASSERT_TRUE(waitFor([&] { return player->volume() == 0; }));
    controller->toggleMute();
    ASSERT_TRUE(waitFor([&] { return player->volume() == 35; }));
}

TEST_F(PlayerControllerEngineTest, SeekByClampsToStartAndEnd)
{
    controller->openAll({clip3});
    // The duration has to be known before the upper limit can be tested: without one, seekBy has
    // no end to clamp to.
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.2 && player->duration() > 0; }));
    player->pause();
    controller->seekBy(-10);
    ASSERT_TRUE(waitFor([&] { return player->position() < 0.05; }));
    controller->seekBy(+10); // clamped to the duration: the last frame
    // In a 3 s clip at 25 frames a second the last frame starts at 2.96 s, so the position ends a
    // little short of the duration.
    ASSERT_TRUE(waitFor([&] { return player->position() > 2.8; }));
    EXPECT_LE(player->position(), player->duration());
}

TEST_F(PlayerControllerEngineTest, KeepAwakeFollowsPlayPauseAudioAndVideo)
{
    controller->openAll({clip3, song});
    ASSERT_TRUE(waitFor([&] { return controller->keepAwakeMode() == 2; }));
    controller->togglePlay();
    ASSERT_TRUE(waitFor([&] { return controller->keepAwakeMode() == 0; }));
    controller->togglePlay();
    ASSERT_TRUE(waitFor([&] { return controller->keepAwakeMode() == 2; }));
    controller->playAt(1);
    ASSERT_TRUE(waitFor([&] { return controller->keepAwakeMode() == 1 && player->position() > 0; }));
    controller->stop();
    ASSERT_TRUE(waitFor([&] { return controller->keepAwakeMode() == 0; }));
    // Video, pause, video again, audio, stop. Comparing the whole list also shows that no level
    // was sent twice in a row and that no 0 came between the film and the song.
    EXPECT_EQ(awake, (std::vector<int>{2, 0, 2, 1, 0}));
}

TEST_F(PlayerControllerEngineTest, CloseSavesThePositionForTheNextStart)
{
    controller->openAll({longClip});
    ASSERT_TRUE(waitFor([&] { return player->position() > 0.5; }));
    controller->seekBy(20);
    // The jump must have arrived before saving, or the old position would be stored. The history
    // counts in milliseconds and the player in seconds, so 20 becomes at least 20000.
    ASSERT_TRUE(waitFor([&] { return player->position() >= 20; }));
    controller->saveNow();
    const auto entry = History::instance()->find(longClip);
    ASSERT_TRUE(entry.has_value());
    EXPECT_GE(entry->position, 20000);
    EXPECT_EQ(entry->duration, 40000);
}

TEST_F(PlayerControllerEngineTest, ChapterKeysLandOnEachChaptersStartAndPastTheLastTheNextItemPlays)
{
    controller->openAll({chaptersClip, clipA});
    ASSERT_TRUE(waitFor([&] { return player->chapterList().size() == 3 && player->position() > 0; }));
    EXPECT_EQ(player->chapterList()[1].title, "Middle");
    EXPECT_EQ(player->chapterList()[2].title, "") << "an untitled chapter has no title";
    ASSERT_TRUE(pausedAt(0.5));
    for (const int chapter : {1, 2}) {
        SCOPED_TRACE(chapter);
        // Returns the index of the chapter it seeks to, or -1 when there is none left and the
        // queue moves on instead.
        EXPECT_EQ(controller->nextChapter(), chapter);
        const double start = player->chapterList()[chapter].time;
        // The next press starts from the current position, so the loop waits for each landing
        // before pressing again.
        ASSERT_TRUE(waitFor([&] { return std::abs(player->position() - start) < 0.05; }));
    }
    EXPECT_EQ(controller->chapterCount(chaptersClip), 3);
    EXPECT_EQ(controller->nextChapter(), -1);
    ASSERT_TRUE(waitFor([&] { return controller->index() == 1 && player->position() > 0; }));
    EXPECT_EQ(controller->current(), clipA);
    // A file without chapters lists none.
    ASSERT_TRUE(waitFor([&] { return player->chapterList().isEmpty(); }));
}

TEST_F(PlayerControllerEngineTest, TheLoopRepeatsItsSpanAndASeekOutOfItClearsIt)
{
    controller->openAll({clip3});
    ASSERT_TRUE(waitFor([&] { return player->duration() > 0 && player->position() > 0; }));
    ASSERT_TRUE(pausedAt(0.5));
    controller->toggleLoop();
    // Makes a span of about 0.6 s, from A near 0.5 to B near 1.1.
    ASSERT_TRUE(pausedAt(1.1));
    ASSERT_TRUE(controller->toggleLoop().isActive());
    const double a = controller->loopStart(), b = controller->loopEnd();
    EXPECT_NEAR(b, 1.1, 0.05);
    // Marking B goes back to A.
    ASSERT_TRUE(waitFor([&] { return std::abs(player->position() - a) < 0.05; }));

    // Each jump back from the end of the span to its start is one repeat.
    int repeats = 0;
    double last = player->position(), lowest = last, highest = last;
    // Playback moves forward, so a drop of more than 0.3 s can only be a jump. The return from B
    // to A is about 0.6 s and is counted, while small corrections are not.
    QObject::connect(player, &MediaPlayerBase::positionChanged, controller.get(), [&](double p) {
        if (p < last - 0.3)
            ++repeats;
        last = p;
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    });
    player->play();
    ASSERT_TRUE(waitFor([&] { return repeats >= 2; }));
    EXPECT_GE(lowest, a - 0.05);
    EXPECT_LE(highest, b + 0.1);
    EXPECT_TRUE(controller->loop().isActive());

    // Out of the span: gone, here and in the engine, and playback runs on past B.
    player->seek(1.8);
    ASSERT_TRUE(waitFor([&] { return controller->loop().isOff() && player->position() >= 1.8; }));
    const int repeatsBefore = repeats;
    // The end of the clip counts too, in case playback passes 2.3 s and finishes between two
    // polls.
    ASSERT_TRUE(waitFor([&] { return player->position() > 2.3 || player->completed(); }));
    EXPECT_EQ(repeats, repeatsBefore);
}

TEST_F(PlayerControllerEngineTest, AFrameStepMovesOneFrameAndAHeldKeyNeverQueuesSteps)
{
    controller->openAll({clip3}); // 25 frames a second
    ASSERT_TRUE(waitFor([&] { return player->duration() > 0 && player->position() > 0; }));
    ASSERT_TRUE(pausedAt(1.0));
    // Measured, not assumed to be 1.0, because pausedAt accepts a position up to 0.05 s away,
    // which is more than one frame.
    const double start = player->position();
    QFuture<void> step = player->stepFrame(true);
    // Asked again before the first frame is shown (a held key): nothing more is queued.
    QFuture<void> repeat = player->stepFrame(true);
    EXPECT_TRUE(repeat.isFinished());
    ASSERT_TRUE(waitFor([&] { return step.isFinished(); }));
    EXPECT_NEAR(player->position() - start, 0.04, 0.005);
    QFuture<void> third = player->stepFrame(true);
    ASSERT_TRUE(waitFor([&] { return third.isFinished(); }));
    // Two frames from the start. Had the refused request been queued after all, this would be
    // three frames, or 0.12 s.
    EXPECT_NEAR(player->position() - start, 0.08, 0.005);
    EXPECT_FALSE(player->playing()) << "a step leaves playback paused";

    QFuture<void> back = player->stepFrame(false);
    ASSERT_TRUE(waitFor([&] { return back.isFinished(); }));
    EXPECT_NEAR(player->position() - start, 0.04, 0.005);
    EXPECT_FALSE(player->playing());
}

TEST_F(PlayerControllerEngineTest, TheSubtitleDelayShiftsTheLinesAndIsThereAgainAfterARestart)
{
    // "Line 2" is cued from 1.0 s; each run notes the position it first shows at.
    const auto lineTwoAt = [this]() -> double {
        // Stays at -1 if the line does not show before the clip ends, and the comparison in the
        // caller then fails.
        double at = -1;
        QMetaObject::Connection c =
            QObject::connect(player, &MediaPlayerBase::subtitleTextChanged, [&](const QString &text) {
                if (at < 0 && text == "Line 2")
                    at = player->position();
            });
        // Every run starts ahead of the cue, so the line has to appear anew and the signal fires
        // again.
        pausedAt(0);
        player->play();
        waitFor([&] { return at >= 0 || player->completed(); });
        // The lambda refers to the local `at`, so it must be disconnected before this function
        // returns.
        QObject::disconnect(c);
        return at;
    };
    controller->openAll({withSidecar});
    ASSERT_TRUE(waitFor([&] { return player->subtitleTrack().value("external").toBool() && player->position() > 0; }));
    EXPECT_NEAR(lineTwoAt(), 1.0, 0.2);
    for (int i = 0; i < 5; ++i)
        controller->adjustSubtitleDelay(100);
    // Five steps of 100 ms. The controller counts the delay in milliseconds and the player in
    // seconds.
    ASSERT_TRUE(waitFor([&] { return player->subtitleDelay() == 0.5; }));
    EXPECT_NEAR(lineTwoAt(), 1.5, 0.2);

    // A new start: the history file is read again and the item plays with its delay.
    controller->saveNow();
    // The delay is already in the file by now, so the load below has it to read. `player` points
    // to a destroyed object from here until the new engine is assigned to it.
    controller.reset();
    History::instance()->load();
    auto engine = std::make_unique<MediaPlayer>(MediaPlayer::Options{"null"});
    engine->attachNullVideoOutput();
    player = engine.get();
    controller = std::make_unique<PlayerController>(std::move(engine));
    // A new engine starts without a delay, so the half second seen later must come from the
    // history.
    EXPECT_EQ(player->subtitleDelay(), 0);
    controller->openAll({withSidecar});
    EXPECT_EQ(controller->subtitleDelay(), 500);
    ASSERT_TRUE(waitFor([&] { return player->subtitleTrack().value("external").toBool() && player->position() > 0; }));
    EXPECT_EQ(player->subtitleDelay(), 0.5);
    EXPECT_NEAR(lineTwoAt(), 1.5, 0.2);
}

} // namespace
