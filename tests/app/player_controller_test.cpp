// Queue logic of PlayerController against a scripted player: shuffle draws, index arithmetic,
// merging, the list distribution of openAll, saving and volume rules. The same behaviours run against
// the real engine in player_controller_engine_test.cpp.
#include "player_controller.h"

#include "fake_media_player.h"
#include "history.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the controller on a FakeMediaPlayer. Tests feed it events through the fake's report
// functions and read the outcome from `opened` and `calls`. No real engine runs, so most results
// can be checked right after the call, and waiting is needed only where openAll reads folders or
// playlists.
class PlayerControllerTest : public ::testing::Test
{
protected:
    // The controller reports to the fixture's members until it is gone.
    void TearDown() override { controller.reset(); }

    void SetUp() override
    {
        // The singletons keep their contents from test to test, and many tests use the same names,
        // such as a.mkv, whose saved position would otherwise carry over.
        History::instance()->clear();
        Settings::instance()->update(Settings::Changes{.lang = QStringLiteral("en"), .resume = true});
        auto owned = std::make_unique<FakeMediaPlayer>();
        // The controller takes ownership, so this pointer dies with it. Tests that build another
        // controller must not use `fake` afterwards.
        fake = owned.get();
        controller = std::make_unique<PlayerController>(std::move(owned));
        // Stands in for the random generator. It notes the bound it is given, which is the number
        // of candidates, and returns the next scripted draw, or 0 once the script is empty. With
        // draws {1, 0} the first call returns 1 and the next two return 0.
        controller->setRandomSource([this](int bound) {
            bounds.push_back(bound);
            const int k = draws.empty() ? 0 : draws.front();
            if (!draws.empty())
                draws.erase(draws.begin());
            return k;
        });
        controller->setKeepAwakeSink([this](int level) { awake.push_back(level); });
    }

    // Writes a file (parents created) and returns its path.
    QString file(const QString &relative, const QByteArray &bytes = {})
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // The file is closed, and so flushed, when `f` goes out of scope, which makes the content
        // readable as soon as the path is returned.
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Plain names: openAll treats references that are not folders or playlists as media.
    void openNames(const QStringList &names)
    {
        controller->openAll(names);
        // Compared without waiting: for plain names the queue is filled by the time openAll
        // returns. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(controller->queue(), names);
    }

    QTemporaryDir dir;
    FakeMediaPlayer *fake = nullptr;
    std::unique_ptr<PlayerController> controller;
    std::vector<int> draws;
    std::vector<int> bounds;
    // Destroyed before the controller, as it is declared later. That is why TearDown resets the
    // controller explicitly.
    std::vector<int> awake;
};

TEST_F(PlayerControllerTest, ShuffleWithoutRepeatPlaysTheOthersOnceEachThenStops)
{
    openNames({"a.mkv", "b.mkv", "c.mkv"});
    controller->toggleShuffle();
    // Opening a list starts with its first item even in shuffle mode.
    EXPECT_EQ(controller->index(), 0);

    draws = {1, 0};
    controller->next();
    EXPECT_EQ(controller->index(), 2); // candidates {1, 2}, draw 1
    EXPECT_TRUE(controller->hasNext());
    controller->next();
    EXPECT_EQ(controller->index(), 1); // candidates {1}
    // The pool shrinks from two candidates to one, and the random source is asked even when there
    // is no choice left.
    EXPECT_EQ(bounds, (std::vector<int>{2, 1}));
    EXPECT_FALSE(controller->hasNext());
    // With every item played and repeat off, this does nothing: the index stays, and no fourth
    // open shows up in the list below.
    controller->next();
    EXPECT_EQ(controller->index(), 1);
    EXPECT_EQ(fake->opened, (QStringList{"a.mkv", "c.mkv", "b.mkv"}));
}

TEST_F(PlayerControllerTest, ShuffleWithRepeatAllStartsANewCycleWithoutTheItemJustPlayed)
{
    openNames({"a.mkv", "b.mkv", "c.mkv"});
    controller->toggleShuffle();
    controller->cycleRepeat();
    ASSERT_EQ(controller->repeat(), PlayerController::Repeat::All);
    // The third draw falls in the new cycle. Item 2 has just played and is left out, so the
    // candidates are {0, 1} and draw 1 gives item 1.
    draws = {0, 0, 1};
    controller->next(); // {1, 2} -> 1
    controller->next(); // {2} -> 2
    ASSERT_EQ(controller->index(), 2);
    controller->next(); // cycle over: {0, 1} -> 1
    EXPECT_EQ(controller->index(), 1);
    EXPECT_EQ(bounds, (std::vector<int>{2, 1, 2}));
    EXPECT_TRUE(controller->hasNext());
}

TEST_F(PlayerControllerTest, HasNextFollowsQueueShuffleAndRepeat)
{
    struct Case
    {
        int items;
        int index;
        bool shuffle;
        PlayerController::Repeat repeat;
        bool expected;
    };
    using R = PlayerController::Repeat;
    // Repeat one gives no next item at the end of the queue, and repeat all needs a second item to
    // go to. In shuffle mode the last index still has a next item, because what counts is which
    // items have not been played.
    const Case cases[] = {
        {1, 0, false, R::All, false}, {1, 0, false, R::One, false}, {2, 0, false, R::Off, true},
        {2, 1, false, R::Off, false}, {2, 1, false, R::One, false}, {2, 1, false, R::All, true},
        {3, 2, true, R::Off, true},   {3, 2, true, R::All, true},
    };
    for (const Case &c : cases) {
        QStringList names;
        for (int i = 0; i < c.items; ++i)
            names << QStringLiteral("%1.mkv").arg(i);
        // A fresh controller for each row, so modes and played items do not leak between rows.
        // This destroys the fixture's first controller, and `fake` with it.
        controller = std::make_unique<PlayerController>(std::make_unique<FakeMediaPlayer>());
        controller->openAll(names);
        controller->playAt(c.index);
        if (c.shuffle)
            controller->toggleShuffle();
        // Cycling passes through all three modes, so this loop ends at the wanted one after two
        // steps at most.
        while (controller->repeat() != c.repeat)
            controller->cycleRepeat();
        EXPECT_EQ(controller->hasNext(), c.expected) << c.items << " items, index " << c.index << ", shuffle "
                                                     << c.shuffle << ", repeat " << int(c.repeat);
    }
}

TEST_F(PlayerControllerTest, CycleRepeatAndToggles)
{
    using R = PlayerController::Repeat;
    QSignalSpy changed(controller.get(), &PlayerController::changed);
    std::vector<R> seen;
    for (int i = 0; i < 4; ++i) {
        controller->cycleRepeat();
        seen.push_back(controller->repeat());
    }
    EXPECT_EQ(seen, (std::vector<R>{R::All, R::One, R::Off, R::All}));
    controller->toggleQueue();
    EXPECT_TRUE(controller->showQueue());
    controller->toggleQueue(true);
    EXPECT_TRUE(controller->showQueue());
    controller->toggleQueue();
    EXPECT_FALSE(controller->showQueue());
    // Four mode changes and three calls for the queue panel. The call that asks for the panel
    // while it is already shown is counted as well.
    EXPECT_EQ(changed.count(), 7);
}

TEST_F(PlayerControllerTest, ReorderMovesOneItemAndKeepsTheCurrentOne)
{
    struct Case
    {
        int from;
        int to;
        int index;
        QStringList queue;
        int newIndex;
    };
    // `to` names a gap in the queue as it was before the move, from 0 above the first item to 4
    // below the last. Moving item 0 to gap 3 puts "a" between "c" and "d", where it ends up at
    // index 2.
    const Case cases[] = {
        {0, 3, 2, {"b", "c", "a", "d"}, 1}, // the current item shifts up
        {0, 4, 0, {"b", "c", "d", "a"}, 3}, // the current item itself, to the end
        {3, 0, 1, {"d", "a", "b", "c"}, 2}, // moved above the current item
        {2, 1, 2, {"a", "c", "b", "d"}, 1}, // the current item up one
        {1, 2, 2, {"a", "b", "c", "d"}, 2}, // dropped on its own gap: nothing moves
        {3, 2, 0, {"a", "b", "d", "c"}, 0}, // below the current item
        {7, 0, 1, {"a", "b", "c", "d"}, 1}, // outside the queue: ignored
    };
    for (const Case &c : cases) {
        controller = std::make_unique<PlayerController>(std::make_unique<FakeMediaPlayer>());
        controller->openAll({"a", "b", "c", "d"});
        controller->playAt(c.index);
        const QString item = controller->current();
        controller->reorder(c.from, c.to);
        EXPECT_EQ(controller->queue(), c.queue) << c.from << " -> " << c.to;
        EXPECT_EQ(controller->index(), c.newIndex) << c.from << " -> " << c.to;
        // Whatever moves, the index has to follow the item that is playing.
        EXPECT_EQ(controller->current(), item);
    }
}

TEST_F(PlayerControllerTest, PreviousStepsBackOnlyWithinTheFirstFourSeconds)
{
    openNames({"a.mkv", "b.mkv"});
    controller->playAt(1);
    // Just under the limit, so the item before is opened. The second part uses exactly 4.0, which
    // already counts as too late and restarts the current item.
    fake->reportPosition(3.9);
    controller->previous();
    EXPECT_EQ(controller->index(), 0);

    controller->playAt(1);
    // Drops the open recorded by playAt, so the list checked below holds only what previous() did.
    fake->calls.clear();
    fake->reportPosition(4.0);
    controller->previous();
    EXPECT_EQ(controller->index(), 1);
    EXPECT_EQ(fake->calls, QStringList{"seek 0"});

    // The first item restarts at any position.
    controller->playAt(0);
    fake->calls.clear();
    fake->reportPosition(1.0);
    controller->previous();
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(fake->calls, QStringList{"seek 0"});
}

TEST_F(PlayerControllerTest, RemoveAtKeepsPlaybackOnTheRightItem)
{
    openNames({"a.mkv", "b.mkv", "c.mkv"});
    controller->playAt(1);
    // The current item slides from index 1 to 0 and must remain the same file.
    controller->removeAt(0); // before the current item
    EXPECT_EQ(controller->queue(), (QStringList{"b.mkv", "c.mkv"}));
    EXPECT_EQ(controller->current(), "b.mkv");
    controller->removeAt(5); // outside: ignored
    EXPECT_EQ(controller->queue().size(), 2);

    controller->playAt(1);
    // The index would now point past the end, so the item that became last is opened in its place.
    controller->removeAt(1); // the current last item: the new last one plays
    EXPECT_EQ(controller->current(), "b.mkv");
    EXPECT_EQ(fake->opened.last(), "b.mkv");

    controller->removeAt(0); // the only item: playback stops, the queue empties
    EXPECT_TRUE(controller->queue().isEmpty());
    EXPECT_EQ(controller->index(), -1);
    EXPECT_FALSE(controller->hasMedia());
    EXPECT_TRUE(fake->calls.contains("stop"));
}

TEST_F(PlayerControllerTest, RemovingTheCurrentItemSavesItsOwnPositionNotItsSuccessors)
{
    openNames({"a.mkv", "b.mkv"});
    fake->reportDuration(100);
    fake->reportPosition(40);
    // The position belongs to a.mkv and has to be saved before b.mkv becomes current, or b.mkv
    // would inherit 40 s.
    controller->removeAt(0);
    ASSERT_EQ(controller->current(), "b.mkv");
    const auto a = History::instance()->find("a.mkv");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->position, 40000);
    const auto b = History::instance()->find("b.mkv");
    // Starting an item is enough to give it a history entry, here still at position 0.
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->position, 0);
}

TEST_F(PlayerControllerTest, ClearOthersKeepsOnlyTheCurrentItem)
{
    openNames({"a.mkv", "b.mkv", "c.mkv"});
    controller->playAt(2);
    controller->clearOthers();
    EXPECT_EQ(controller->queue(), QStringList{"c.mkv"});
    EXPECT_EQ(controller->index(), 0);
    // One open from openAll and one from playAt(2). A third would mean that the current item had
    // been started again.
    EXPECT_EQ(fake->opened.size(), 2); // playback goes on untouched
}

TEST_F(PlayerControllerTest, MergeSortedRestartsFromTheFirstNameOnlyEarlyInPlayback)
{
    openNames({"c.mkv"});
    fake->reportPosition(1.0);
    // c.mkv is already queued and appears once in the result. At 1 s playback has barely begun, so
    // it starts over with the first name in order. At 3 s, further down, the current item plays on
    // and only its index changes.
    controller->mergeSorted({"b.mkv", "c.mkv"});
    EXPECT_EQ(controller->queue(), (QStringList{"b.mkv", "c.mkv"}));
    EXPECT_EQ(controller->current(), "b.mkv");
    EXPECT_EQ(fake->opened.last(), "b.mkv");
    EXPECT_TRUE(controller->showQueue());

    controller = std::make_unique<PlayerController>(std::make_unique<FakeMediaPlayer>());
    // The fixture's `fake` went away with the first controller, so the new one is fetched from the
    // controller that owns it.
    auto *player = static_cast<FakeMediaPlayer *>(controller->player());
    controller->openAll({"c.mkv"});
    player->reportPosition(3.0);
    controller->mergeSorted({"b.mkv"});
    EXPECT_EQ(controller->queue(), (QStringList{"b.mkv", "c.mkv"}));
    EXPECT_EQ(controller->current(), "c.mkv");
    EXPECT_EQ(controller->index(), 1);
    EXPECT_EQ(player->opened, QStringList{"c.mkv"});
}

TEST_F(PlayerControllerTest, OpenAllExpandsFoldersAndPlaylistsInArgumentOrder)
{
    const QString folder = dir.filePath("shows");
    file("shows/ep10.mkv");
    file("shows/ep9.mkv");
    file("shows/notes.txt");
    const QString list = file("list.m3u", "#EXTM3U\nx.mkv\nhttp://example.com/live\n");
    QFuture<void> opened = controller->openAll({folder, list});
    // Folders and playlists are expanded asynchronously. Waiting this way keeps the event loop
    // running, which lets the future finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isFinished(); }, 10000));
    // Numbers in names sort by value, so ep9 comes before ep10. The text file is left out, the
    // relative playlist entry is resolved against the playlist's folder, and the web address is
    // kept as it is.
    EXPECT_EQ(controller->queue(),
              (QStringList{dir.filePath("shows/ep9.mkv"), dir.filePath("shows/ep10.mkv"),
                           QDir::toNativeSeparators(dir.filePath("x.mkv")), "http://example.com/live"}));
    EXPECT_EQ(controller->index(), 0);
    EXPECT_TRUE(controller->showQueue());
    EXPECT_EQ(fake->opened, QStringList{dir.filePath("shows/ep9.mkv")});
}

TEST_F(PlayerControllerTest, OpenAllExpandsNestedPlaylistsAndNeverHandsOneToThePlayer)
{
    // A playlist that names itself, directly and through another one: libmpv given it as an item
    // would expand it again and again.
    const QString self = file("self.m3u", "self.m3u\na.mkv\nnested.pls\n");
    // Closes the circle: self.m3u names nested.pls, which names self.m3u again. Each playlist
    // contributes its media once, giving a.mkv and then b.mkv.
    file("nested.pls", "[playlist]\nFile1=b.mkv\nFile2=self.m3u\n");
    QFuture<void> opened = controller->openAll({self});
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isFinished(); }, 10000));
    EXPECT_EQ(controller->queue(), (QStringList{dir.filePath("a.mkv"), dir.filePath("b.mkv")}));
    EXPECT_EQ(fake->opened, QStringList{dir.filePath("a.mkv")});
}

TEST_F(PlayerControllerTest, AFifoNamedLikeAPlaylistNeitherHoldsTheCallerNorReachesThePlayer)
{
    const QString pipe = dir.filePath("pipe.m3u");
    // Opening a FIFO for reading blocks until someone opens it for writing. An attempt to read
    // this one as a playlist would therefore hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the FIFO be read after all, its reader gets an end of file after 10 s.
    std::promise<void> done;
    std::thread release([finished = done.get_future(), pipe]() {
        if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            return;
        // Without a reader, a non-blocking open for writing fails at once, so this thread cannot
        // get stuck. With one, opening and closing gives the reader its end of file.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QSignalSpy notices(controller.get(), SIGNAL(notice(QString)));
    QElapsedTimer clock;
    clock.start();
    QFuture<void> opened = controller->openAll({pipe, "c.mkv"});
    // Taken before the event loop runs, so it measures how long the call itself held up its
    // caller.
    const qint64 callMs = clock.elapsed();
    const bool finished = QTest::qWaitFor([&] { return opened.isFinished(); }, 10000);
    // The helper thread is released and joined before the first ASSERT. A failed ASSERT returns
    // from the test, and destroying a thread that was not joined ends the whole program.
    done.set_value();
    release.join();
    EXPECT_LT(callMs, 2000) << "openAll waited for the FIFO";
    ASSERT_TRUE(finished);
    EXPECT_EQ(controller->queue(), QStringList{"c.mkv"});
    EXPECT_EQ(fake->opened, QStringList{"c.mkv"});
    // The spy connects by the signal's name in a string, which the compiler does not check. A
    // wrong name would show up here.
    ASSERT_TRUE(notices.isValid());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), "Not a regular file, left out: pipe");

    // Nor as a subtitle file, dropped or chosen: libmpv would read it on its own thread for good.
    const QString subtitle = dir.filePath("pipe.srt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(subtitle).constData(), 0600), 0);
    fake->calls.clear();
    controller->loadSubtitle(subtitle);
    controller->openAll({subtitle});
    EXPECT_TRUE(fake->calls.filter("sub-add").isEmpty()) << fake->calls.join(" | ").toStdString();
}

TEST_F(PlayerControllerTest, OpenAllOfSubtitlesAndAppends)
{
    const QString one = file("one.srt");
    const QString two = file("two.srt");
    // Nothing plays: a subtitle alone does nothing.
    controller->openAll({one});
    EXPECT_FALSE(controller->hasMedia());

    // A single item leaves the queue panel as it was.
    controller->openAll({"v.mkv"});
    EXPECT_FALSE(controller->showQueue());
    fake->calls.clear();
    controller->openAll({one});
    ASSERT_EQ(fake->calls.size(), 1);
    EXPECT_TRUE(fake->calls.first().startsWith("sub-add file://"));
    // The command ends with the title, which is the file name, and the language set in SetUp.
    EXPECT_TRUE(fake->calls.first().endsWith(" one.srt en"));

    fake->calls.clear();
    // Several subtitles without a media file are ignored, even while something plays.
    controller->openAll({one, two});
    EXPECT_TRUE(fake->calls.isEmpty());
    // With a media file in the list, the subtitle is dropped and the media replaces the queue. The
    // single recorded call shows that no sub-add was sent.
    controller->openAll({one, "w.mkv"});
    EXPECT_EQ(fake->calls, QStringList{"open w.mkv"});
    EXPECT_EQ(controller->queue(), QStringList{"w.mkv"});

    // Appending adds to the end and shows the queue; playback does not change.
    fake->calls.clear();
    controller->openAll({"x.mkv", "y.mkv"}, true);
    EXPECT_EQ(controller->queue(), (QStringList{"w.mkv", "x.mkv", "y.mkv"}));
    EXPECT_TRUE(controller->showQueue());
    EXPECT_TRUE(fake->calls.isEmpty());
    EXPECT_EQ(controller->current(), "w.mkv");
}

TEST_F(PlayerControllerTest, AppendToAnEmptyQueueStartsPlaying)
{
    controller->openAll({"x.mkv"}, true);
    EXPECT_EQ(controller->current(), "x.mkv");
    EXPECT_EQ(fake->opened, QStringList{"x.mkv"});
}

TEST_F(PlayerControllerTest, PositionReachesTheHistoryAtMostEveryFiveSeconds)
{
    QDateTime now = QDateTime::fromString("2025-03-14T21:00:00", Qt::ISODate);
    // Replaces the wall clock with a variable, so the test moves through seconds without waiting
    // for them.
    controller->setClock([&] { return now; });
    openNames({"a.mkv", "b.mkv"});
    fake->reportDuration(60);
    auto saved = [] { return History::instance()->find("a.mkv")->position; };

    // The last save time starts at the epoch: the first report is written at once.
    fake->reportPosition(1.0);
    EXPECT_EQ(saved(), 1000);
    // One millisecond short of five seconds after the first write, so 5.0 is not stored. The next
    // step adds that millisecond, and the report is written.
    now = now.addMSecs(4999);
    fake->reportPosition(5.0);
    EXPECT_EQ(saved(), 1000);
    now = now.addMSecs(1);
    fake->reportPosition(5.5);
    EXPECT_EQ(saved(), 5500);
    now = now.addSecs(1);
    fake->reportPosition(6.5);
    EXPECT_EQ(saved(), 5500);
    // Changing item saves the item being left at once.
    controller->playAt(1);
    // The last write was a second ago, within the five-second limit, so 6.5 s reaches the history
    // through the change of item.
    EXPECT_EQ(saved(), 6500);
}

TEST_F(PlayerControllerTest, MuteRestoresTheVolumeBeforeMuting)
{
    controller->setVolume(35);
    controller->toggleMute();
    EXPECT_EQ(fake->volume(), 0);
    controller->toggleMute();
    EXPECT_EQ(fake->volume(), 35);

    controller->toggleMute();
    // Setting a volume while muted also ends the mute, so the toggle after it mutes again, this
    // time remembering 20.
    controller->setVolume(20); // moving the slider forgets 35
    EXPECT_EQ(fake->volume(), 20);
    controller->toggleMute();
    controller->toggleMute();
    EXPECT_EQ(fake->volume(), 20);
    // Muting does not touch the stored volume.
    EXPECT_EQ(Settings::instance()->volume(), 20);

    // Nothing remembered: the stored volume, else 80.
    controller->setVolume(0);
    // Zero set by hand is stored like any other volume. Unmuting then finds nothing usable either
    // in memory or in the settings and falls back to 80.
    EXPECT_EQ(Settings::instance()->volume(), 0);
    controller->toggleMute();
    EXPECT_EQ(fake->volume(), 80);
    // Values above 100 are cut to 100.
    controller->setVolume(150);
    EXPECT_EQ(fake->volume(), 100);
}

TEST_F(PlayerControllerTest, SeekByClampsToTheItem)
{
    struct Case
    {
        double position;
        double duration;
        double delta;
        double target;
    };
    // 4 - 10 gives -6 and becomes 0, and 95 + 10 gives 105 and becomes 100. A duration of 0 lifts
    // the upper limit only: 50 + 10 goes to 60, but 5 - 10 still stops at 0.
    const Case cases[] = {
        {4, 100, -10, 0},  {95, 100, 10, 100},
        {50, 100, 10, 60}, {50, 0, 10, 60}, // a live stream: no top clamp
        {5, 0, -10, 0},
    };
    openNames({"a.mkv"});
    for (const Case &c : cases) {
        fake->reportDuration(c.duration);
        fake->reportPosition(c.position);
        fake->calls.clear();
        controller->seekBy(c.delta);
        EXPECT_EQ(fake->calls, QStringList{QStringLiteral("seek %1").arg(c.target)})
            << c.position << " + " << c.delta;
    }
}

TEST_F(PlayerControllerTest, TogglePlayStartsAFinishedItemOver)
{
    openNames({"a.mkv"});
    fake->reportDuration(2);
    fake->reportEnd();
    fake->calls.clear();
    controller->togglePlay();
    // The order matters: the finished item goes back to its start before playback is switched on.
    EXPECT_EQ(fake->calls, (QStringList{"seek 0", "playOrPause"}));
    EXPECT_TRUE(fake->playing());
    controller->togglePlay();
    EXPECT_FALSE(fake->playing());
}

TEST_F(PlayerControllerTest, KeepAwakeLevelIsSentOnlyWhenItChanges)
{
    openNames({"song.mp3", "film.mkv"}); // plays: audio
    fake->reportPlaying(false);
    fake->reportPlaying(true);
    controller->playAt(1); // video
    controller->playAt(1);
    controller->stop();
    // Audio starts, pauses and resumes, then video starts and everything stops. Opening the same
    // video a second time sends nothing, as the level is already 2.
    EXPECT_EQ(awake, (std::vector<int>{1, 0, 1, 2, 0}));
    EXPECT_EQ(controller->keepAwakeMode(), 0);
}

TEST_F(PlayerControllerTest, SidecarOfAnItemLeftWhileOpeningIsNotLoaded)
{
    const QString a = file("a.mkv");
    const QString b = file("b.mkv");
    file("a.srt");
    const QString bSub = file("b.fr.srt");
    // Keeps opens pending, so both items are still opening when finishOpens() completes them. The
    // first is no longer current at that point and must not add a.srt.
    fake->holdOpens = true;
    controller->openAll({a, b});
    controller->playAt(1);
    fake->finishOpens();
    QStringList subs = fake->calls.filter("sub-add");
    ASSERT_EQ(subs.size(), 1);
    // The subtitle belongs to b.mkv although its name has a language part. The path is compared as
    // a fully encoded URL, the form in which it is passed on.
    EXPECT_TRUE(subs.first().contains(QUrl::fromLocalFile(bSub).toString(QUrl::FullyEncoded)))
        << subs.first().toStdString();
}

TEST_F(PlayerControllerTest, ScreenshotNameFollowsTitleAndPosition)
{
    struct Case
    {
        QString item;
        double position;
        QString name;
    };
    // 3723 s is 1 h 2 min 3 s and gives "1-02-03"; under an hour the hours are left out. For a web
    // address the last path part is decoded to a?b*|.mkv, and each of the three characters not
    // allowed in Windows file names becomes an underscore.
    const Case cases[] = {
        {"/films/Holiday.mkv", 3723, "Holiday 1-02-03.png"},
        {"/films/Holiday.mkv", 5, "Holiday 0-05.png"},
        {"http://host/a%3Fb%2A%7C.mkv", 0, "a_b__.mkv 0-00.png"},
    };
    for (const Case &c : cases) {
        controller->openAll({c.item});
        fake->reportPosition(c.position);
        EXPECT_EQ(controller->screenshotFileName(), c.name);
    }
    controller->stop();
    EXPECT_EQ(controller->screenshotFileName(), "capture 0-00.png");
}

TEST_F(PlayerControllerTest, DisposeSavesSilencesAndReleases)
{
    openNames({"film.mkv"});
    fake->reportDuration(100);
    fake->reportPosition(42);
    controller->dispose();
    EXPECT_EQ(History::instance()->find("film.mkv")->position, 42000);
    // Whatever level was active before, the last one sent must be 0, so that the system may sleep
    // again.
    EXPECT_EQ(awake.back(), 0);
    EXPECT_TRUE(fake->released);
    // Nothing works afterwards, and nothing breaks.
    controller->openAll({"other.mkv"});
    EXPECT_EQ(fake->opened, QStringList{"film.mkv"});
}

} // namespace

TEST_F(PlayerControllerTest, ChapterKeysSeekToChapterStartsAndStepThroughTheQueueAtTheEnds)
{
    openNames({"a.mkv", "b.mkv"});
    fake->reportDuration(100);
    fake->reportChapters({{0, "One"}, {30, "Two"}, {60, "Three"}});
    QSignalSpy counts(controller.get(), &PlayerController::chapterCountsChanged);
    // Replaces the three chapters set before the spy existed, so the one signal counted stands for
    // the change from three to four.
    fake->reportChapters({{0, "One"}, {30, "Two"}, {60, "Three"}, {90, "Four"}});
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(controller->chapterCount("a.mkv"), 4);
    EXPECT_EQ(controller->chapterCount("b.mkv"), 0) << "not loaded yet";

    fake->reportPosition(10);
    // 10 s lies in the first chapter, so the next start is index 1 at 30 s. The fake moves at
    // once, and its position can be read without waiting.
    EXPECT_EQ(controller->nextChapter(), 1);
    EXPECT_EQ(fake->position(), 30);
    fake->reportPosition(31);
    EXPECT_EQ(controller->previousChapter(), 0) << "within 2 s of a start: the chapter before";
    fake->reportPosition(45);
    EXPECT_EQ(controller->previousChapter(), 1) << "further in: the chapter's own start";
    EXPECT_EQ(fake->position(), 30);

    // Past the last chapter the next item plays.
    fake->reportPosition(95);
    EXPECT_EQ(controller->nextChapter(), -1);
    EXPECT_EQ(controller->index(), 1);

    // Without chapters the keys do what N and P do.
    fake->reportChapters({});
    // Below the four-second limit of previous(), so the key steps back to the item before instead
    // of restarting this one.
    fake->reportPosition(2);
    EXPECT_EQ(controller->previousChapter(), -1);
    EXPECT_EQ(controller->index(), 0);
    EXPECT_EQ(controller->chapterCount("b.mkv"), 0);
}

TEST_F(PlayerControllerTest, TheLoopGoesStartSpanOffAndAnotherItemOrASeekOutsideClearsIt)
{
    openNames({"a.mkv", "b.mkv"});
    fake->reportDuration(100);
    fake->reportPosition(20);
    // Removes the open recorded by openNames, so that the lists below hold just the calls made for
    // the loop.
    fake->calls.clear();
    EXPECT_EQ(controller->toggleLoop(), (abloop::Loop{20.0, std::nullopt}));
    EXPECT_EQ(fake->calls, QStringList()) << "the engine only ever gets a whole span";
    fake->reportPosition(25);
    EXPECT_EQ(controller->toggleLoop(), (abloop::Loop{20.0, 25.0}));
    EXPECT_EQ(fake->calls, (QStringList{"loop 20 25", "seek 20"})) << "the span starts over at once";
    EXPECT_EQ(controller->loopStart(), 20);
    EXPECT_EQ(controller->loopEnd(), 25);

    // Playing and seeking inside keep it; a seek outside clears it, in the engine too.
    fake->seek(21);
    // Just inside B at 25, so the loop has to survive.
    fake->seek(24.9);
    EXPECT_EQ(controller->loop(), (abloop::Loop{20.0, 25.0}));
    fake->calls.clear();
    fake->seek(60);
    EXPECT_TRUE(controller->loop().isOff());
    // The seek comes first and the loop is cleared in response to it, which covers seeks that do
    // not go through the controller.
    EXPECT_EQ(fake->calls, (QStringList{"seek 60", "loop off"}));
    EXPECT_EQ(controller->loopStart(), -1);

    // The third press clears; another item clears; nothing reaches the history file.
    controller->toggleLoop();
    // The press before this one set A at 60, where the seek above left the fake. This one makes B
    // 70, and a third clears the span.
    fake->reportPosition(70);
    EXPECT_TRUE(controller->toggleLoop().isActive());
    EXPECT_TRUE(controller->toggleLoop().isOff());
    controller->toggleLoop();
    fake->reportPosition(75);
    controller->toggleLoop();
    ASSERT_TRUE(controller->loop().isActive());
    controller->playAt(1);
    EXPECT_TRUE(controller->loop().isOff());
    // Forces the history to disk, so that the search below reads what was really written.
    History::instance()->saveNow();
    QFile file(History::instance()->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("loop"));
}

TEST_F(PlayerControllerTest, TheSubtitleDelayComesBackWithItsItemAndTheAudioDelayStaysForTheRun)
{
    openNames({"a.mkv", "b.mkv"});
    EXPECT_EQ(controller->adjustSubtitleDelay(100), 100);
    EXPECT_EQ(controller->adjustSubtitleDelay(100), 200);
    EXPECT_EQ(controller->adjustSubtitleDelay(100), 300);
    EXPECT_EQ(controller->adjustAudioDelay(-100), -100);
    // Milliseconds in the controller become seconds in the player: 300 turns into 0.3.
    EXPECT_EQ(fake->subtitleDelay(), 0.3);
    EXPECT_EQ(fake->audioDelay(), -0.1);
    // Stored with the item's entry at each adjustment, without waiting for a save or a change of
    // item.
    EXPECT_EQ(History::instance()->find("a.mkv")->subtitleDelay, 300);

    // Another item starts without the first one's subtitle delay, the sound's stays.
    controller->playAt(1);
    EXPECT_EQ(controller->subtitleDelay(), 0);
    EXPECT_EQ(fake->subtitleDelay(), 0);
    EXPECT_EQ(controller->audioDelay(), -100);
    EXPECT_EQ(fake->audioDelay(), -0.1);

    // Back to the first: its delay is set before it opens, so its first line is on time.
    controller->playAt(0);
    EXPECT_EQ(controller->subtitleDelay(), 300);
    // One value per open: a.mkv, b.mkv, then a.mkv again. Had the delay been set after opening,
    // the last entry would still be 0.
    EXPECT_EQ(fake->subtitleDelayAtOpen, (std::vector<double>{0, 0, 0.3}));
}
