// Forwarded launches: which arguments join a batch, the 250 ms debounce, and where a batch goes.
#include "qt_path.h"
#include "forwarded_launches.h"
#include "language_guard.h"
#include "media_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Hands argument lists to ForwardedLaunches and watches what comes out after a quiet spell.
// Accepted paths gather in pending() and an --add in addFlag() until batchReady carries both off;
// the spy records each emission, which batch() and add() read back. The paths are backed by real
// files, because one that does not exist is dropped. The timer only fires while events are
// processed, so the timing tests wait through spy.wait() or processEvents(). Routing and the
// notice text are checked by direct calls, without any delivery.
struct Fixture : ::testing::Test
{
    MediaFixtures media;
    ForwardedLaunches launches;
    // Declared after launches because the spy connects to it on construction.
    QSignalSpy spy{&launches, &ForwardedLaunches::batchReady};

    // The signal carries the paths first and the add flag second. Both helpers need emission i to
    // exist, so wait for the signal before calling them.
    QStringList batch(int i = 0) const { return spy.at(i).at(0).toStringList(); }
    bool add(int i = 0) const { return spy.at(i).at(1).toBool(); }
};

} // namespace

TEST_F(Fixture, KeepsLinksAndExistingPathsOnceAndDropsTheRest)
{
    const QString file = q(media.file("b.mkv", "x"));
    const QString folder = q(media.dir() / "sub");
    QDir().mkpath(folder);
    launches.deliver({file, u"HTTPS://example.org/live.m3u8"_s, q(media.missing()), u"not a path"_s, folder,
                      file, QString(), u"ftp:/missing-slash"_s});
    // Pending paths keep their order of arrival and the link its capitals. The repeated file joins
    // once, and the address with a single slash is neither a link nor an existing path.
    EXPECT_EQ(launches.pending(), (QStringList{file, u"HTTPS://example.org/live.m3u8"_s, folder}));
    EXPECT_FALSE(launches.addFlag());
    EXPECT_TRUE(launches.waiting());
}

TEST_F(Fixture, TenQuickLaunchesMakeOneSortedBatchAfterQuiet)
{
    // Made from 10 down to 1, so the order of delivery is the reverse of the expected one; a plain
    // text sort would also fail, putting "clip 10" before "clip 2".
    QStringList files;
    for (int i = 10; i >= 1; --i)
        files << q(media.file("clip " + std::to_string(i) + ".mkv", "x"));
    QElapsedTimer clock;
    clock.start();
    for (const QString &f : files)
        launches.deliver({f});
    launches.deliver({files.first()}); // the same path again joins once
    // No events have been processed since the first delivery, so nothing can have been sent yet.
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_GE(clock.elapsed(), ForwardedLaunches::debounceMs);
    ASSERT_EQ(spy.count(), 1);
    QStringList sorted = files;
    std::reverse(sorted.begin(), sorted.end()); // "clip 1" … "clip 10" in natural order
    EXPECT_EQ(batch(), sorted);
    EXPECT_FALSE(add());
    EXPECT_TRUE(launches.pending().isEmpty());
    // Two more debounce periods without a signal show that the timer does not repeat.
    EXPECT_FALSE(spy.wait(2 * ForwardedLaunches::debounceMs));
}

TEST_F(Fixture, EveryDeliveryWithinTheDebounceRestartsTheTimer)
{
    const QString a = q(media.file("a.mkv", "x"));
    const QString b = q(media.file("b.mkv", "x"));
    QElapsedTimer clock;
    clock.start();
    launches.deliver({a});
    // Wait until just before the timer would fire, then deliver again.
    while (clock.elapsed() < ForwardedLaunches::debounceMs - 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Stops the test if the batch has already gone out, since the second delivery would then start
    // a new one.
    ASSERT_EQ(spy.count(), 0);
    launches.deliver({b});
    ASSERT_TRUE(spy.wait(5000));
    // The second delivery comes no sooner than 150 ms and waits a full 250 ms, so at least 400 ms
    // pass; a timer that was not restarted would fire at about 250.
    EXPECT_GE(clock.elapsed(), 2 * ForwardedLaunches::debounceMs - 100);
    EXPECT_EQ(batch(), (QStringList{a, b}));
}

TEST_F(Fixture, ALoneAddFlagWaitsForTheNextBatch)
{
    launches.deliver({u"--add"_s});
    EXPECT_TRUE(launches.addFlag());
    // The flag alone is remembered but starts no timer, since there is no path to hand over.
    EXPECT_FALSE(launches.waiting());
    EXPECT_FALSE(spy.wait(2 * ForwardedLaunches::debounceMs));

    const QString file = q(media.file("a.mkv", "x"));
    launches.deliver({file});
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(batch(), QStringList{file});
    EXPECT_TRUE(add());
    EXPECT_FALSE(launches.addFlag()); // handed over with the batch
}

TEST_F(Fixture, NothingUsableStartsNoTimer)
{
    launches.deliver({q(media.missing()), u"--unknown"_s});
    // An empty delivery must be harmless too.
    launches.deliver({});
    EXPECT_FALSE(launches.waiting());
    EXPECT_FALSE(spy.wait(2 * ForwardedLaunches::debounceMs));
}

TEST_F(Fixture, CancelForgetsThePendingBatch)
{
    launches.deliver({u"--add"_s, q(media.file("a.mkv", "x"))});
    launches.cancel();
    EXPECT_FALSE(spy.wait(2 * ForwardedLaunches::debounceMs));
    EXPECT_TRUE(launches.pending().isEmpty());
    // The flag has to go with the paths, or it would turn a later, unrelated batch into an --add.
    EXPECT_FALSE(launches.addFlag());
}

TEST_F(Fixture, RouteMergesOnlyPlainFilesJustAfterAStartWithFiles)
{
    using Route = ForwardedLaunches::Route;
    const QString a = q(media.file("a.mkv", "x"));
    const QString b = q(media.file("b.mp3", "x"));
    const QString list = q(media.file("list.m3u", "#EXTM3U\r\na.mkv\r\n"));
    const QString folder = q(media.dir());
    const QString link = u"http://example.org/a.mp4"_s;
    // A FIFO is no plain file: merged, it would reach libmpv, which would wait on it for good.
    const QString pipe = q(media.dir() / "pipe.mkv");
    // The name ends in .mkv like a video's, so only the file type can tell the FIFO apart.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    struct Case
    {
        const char *what;
        QStringList batch;
        bool add;
        // In order: started with files, something is current, milliseconds since the start.
        ForwardedLaunches::Context context;
        Route expected;
    };
    // Merge needs a start with files, something current, plain files only and less than 5000 ms,
    // so exactly 5000 is too late. It wins over --add. Otherwise --add appends if something is
    // current, whatever the age or the kind of start, and the rest replaces.
    const Case cases[] = {
        {"plain files 2 s after a start with a file", {a, b}, false, {true, true, 2000}, Route::Merge},
        {"plain files with --add inside the window", {a, b}, true, {true, true, 2000}, Route::Merge},
        {"6 s after start", {a, b}, false, {true, true, 6000}, Route::Replace},
        {"exactly 5 s after start", {a}, false, {true, true, 5000}, Route::Replace},
        {"started without files", {a, b}, false, {false, true, 1000}, Route::Replace},
        {"nothing current", {a, b}, false, {true, false, 1000}, Route::Replace},
        {"a folder in the batch", {a, folder}, false, {true, true, 1000}, Route::Replace},
        {"a playlist file in the batch", {a, list}, false, {true, true, 1000}, Route::Replace},
        {"a link in the batch", {a, link}, false, {true, true, 1000}, Route::Replace},
        {"a FIFO in the batch", {a, pipe}, false, {true, true, 1000}, Route::Replace},
        {"--add while playing", {a, folder}, true, {true, true, 1000}, Route::Append},
        {"--add late", {a}, true, {false, true, 60000}, Route::Append},
        {"--add on the home screen", {a, b}, true, {true, false, 60000}, Route::Replace},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ForwardedLaunches::route(c.batch, c.add, c.context), c.expected) << c.what;
}

TEST(ForwardedLaunchesText, AddedNoticeCountsThePathsHandedOver)
{
    {
        // The inner block ends the English guard before the French one is made, so the two never
        // overlap.
        LanguageGuard lang(u"en"_s);
        // A single path has its own wording without a number; from two on the count is shown.
        EXPECT_EQ(ForwardedLaunches::addedText(1), u"Added to the list"_s);
        EXPECT_EQ(ForwardedLaunches::addedText(2), u"2 files added to the list"_s);
        EXPECT_EQ(ForwardedLaunches::addedText(12), u"12 files added to the list"_s);
    }
    LanguageGuard lang(u"fr"_s);
    EXPECT_EQ(ForwardedLaunches::addedText(1), u"Ajouté à la liste"_s);
    EXPECT_EQ(ForwardedLaunches::addedText(2), u"2 fichiers ajoutés à la liste"_s);
}
