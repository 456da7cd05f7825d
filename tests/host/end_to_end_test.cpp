// The real kavro_player, as a user starts it, under Xvfb: a private data folder (test main), a
// private runtime folder (so no player the user runs takes part), and a private PulseAudio with a
// null sink for the sound. The first start becomes the player; later starts hand over and end.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "instance_record.h"
#include "media_fixtures.h"
#include "qt_path.h"
#include "real_player.h"
#include "wait_for.h"

#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace realplayer;

constexpr auto kSuffix = " - KAVRO PLAYER";

struct HistoryItem
{
    QString path;
    qint64 position = -1;
};

// The entries of history.json, most recent first; empty when it is missing or not a JSON array.
QList<HistoryItem> historyItems(const QString &dataFolder)
{
    QFile file(dataFolder + "/history.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<HistoryItem> items;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).array())
        items.append(
            {entry.toObject().value("path").toString(), qint64(entry.toObject().value("pos").toDouble(-1))});
    return items;
}

// The references history.json holds, in its order (most recent first).
QStringList historyPaths(const QString &dataFolder)
{
    QFile file(dataFolder + "/history.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).array())
        paths << entry.toObject().value("path").toString();
    return paths;
}

// Watches the window's title until it reads `last`, and returns every title it showed on the way,
// in order, each once (the bare program name left out).
QStringList titlesUntil(const QString &window, const QString &last, int timeoutMs)
{
    QStringList seen;
    waitFor(
        [&] {
            const QString title = titleOf(window);
            if (!title.isEmpty() && title != "KAVRO PLAYER" && (seen.isEmpty() || seen.last() != title))
                seen << title;
            return title == last;
        },
        timeoutMs);
    return seen;
}

class EndToEnd : public RealPlayerTest
{
};

// Whether the process has libmpv mapped.
bool libmpvLoaded(qint64 pid)
{
    QFile maps(QString("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
}

// libmpv and its few hundred libraries are loaded by the first play, not by start-up; the clip a
// later start hands over still plays.
TEST_F(EndToEnd, LibmpvIsLoadedByTheFirstPlayNotByStartUp)
{
    MediaFixtures media;
    const QString alpha = q(media.video({.name = "Alpha.mkv", .seconds = 6, .width = 160, .height = 120}));
    enableProbe();
    startFirst();
    const qint64 pid = first->processId();
    const QString window = visibleWindowsOf(pid).value(0);
    // Start-up is over once the probe writes; a while later, still nothing has loaded libmpv.
    ASSERT_TRUE(waitFor([&] { return probe().valid(); }, 30000));
    QTest::qWait(1000);
    EXPECT_FALSE(libmpvLoaded(pid));

    EXPECT_EQ(startAgain({alpha}), 0);
    ASSERT_TRUE(waitFor([&] { return titleOf(window) == QString("Alpha") + kSuffix; }, 30000))
        << titleOf(window).toStdString();
    EXPECT_TRUE(waitFor([&] { return probe().state.value("position").toDouble() > 0.5; }, 30000))
        << "the handed-over clip does not play: "
        << QJsonDocument(probe().state).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_TRUE(libmpvLoaded(pid));
}

TEST_F(EndToEnd, ASecondStartPlaysItsClipInTheRunningWindowAndAddAppends)
{
    MediaFixtures media;
    auto clip = [&](const std::string &name, double seconds) {
        return q(media.video({.name = name, .seconds = seconds, .width = 160, .height = 120}));
    };
    const QString alpha = clip("Alpha.mkv", 6), bravo = clip("Bravo.mkv", 2),
                  charlie = clip("Charlie.mkv", 2);

    startFirst();
    const qint64 firstPid = first->processId();
    const QStringList windows = visibleWindowsOf(firstPid);
    ASSERT_EQ(windows.size(), 1);
    const QString window = windows.first();
    EXPECT_EQ(titleOf(window), "KAVRO PLAYER");

    // A start with a clip: it hands over and ends; the running window plays the clip.
    EXPECT_EQ(startAgain({alpha}), 0);
    ASSERT_TRUE(waitFor([&] { return titleOf(window) == QString("Alpha") + kSuffix; }, 30000))
        << titleOf(window).toStdString();
    if (pulseStarted) {
        // With sound: the player's stream reaches the sound server.
        EXPECT_TRUE(waitFor(
            [&] {
                return !run("pactl", {"list", "short", "sink-inputs"}, env).isEmpty();
            },
            15000))
            << "no sound stream while the clip plays";
    }

    // "--add" with two clips while playing: they join the end of the queue, the clip goes on.
    EXPECT_EQ(startAgain({"--add", bravo, charlie}), 0);
    EXPECT_EQ(titlesUntil(window, QString("Charlie") + kSuffix, 60000).join(" | ").toStdString(),
              "Alpha - KAVRO PLAYER | Bravo - KAVRO PLAYER | Charlie - KAVRO PLAYER");

    // A plain start only brings the window forward.
    EXPECT_EQ(startAgain({}), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(visibleWindowsOf(firstPid), windows);
}

// Explorer opening ten selected files: one start per file within a second. They end as one queue
// in name order ("Clip 10" after "Clip 9"), the first start's clip among them, and since they all
// arrived within the first seconds, playback starts over from the first name and walks the queue.
TEST_F(EndToEnd, TenQuickStartsWithOneClipEachEndAsOneQueueInNameOrder)
{
    MediaFixtures media;
    QStringList clips;
    for (int i = 1; i <= 10; ++i)
        clips << q(media.video(
            {.name = "Clip " + std::to_string(i) + ".mkv", .seconds = 2, .width = 160, .height = 120}));

    // A middle name first: a queue replaced by the later starts would lack it, an appended one
    // would not be in name order.
    startFirst({clips[4]}, false);
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(runtime.filePath("kavro-player/instance.sock")); }, 30000));
    // All at once, as Explorer starts them: one after the other, on a loaded machine the last ones
    // could arrive after the window's few seconds for merging a selection.
    std::vector<std::pair<int, pid_t>> starts;
    for (int i : {7, 3, 10, 2, 9, 1, 8, 4, 6})
        starts.emplace_back(i, spawnWithBytes({clips[i - 1].toStdString()}, env));
    for (const auto &[i, pid] : starts)
        EXPECT_EQ(exitCodeOf(pid, 30000), 0) << "Clip " << i;

    ASSERT_TRUE(waitFor([&] { return !visibleWindowsOf(first->processId()).isEmpty(); }, 60000));
    const QString window = visibleWindowsOf(first->processId()).first();
    QStringList titles = titlesUntil(window, QString("Clip 10") + kSuffix, 90000);
    // Before that the window may show what played while the launches were still arriving: each
    // batch joins the queue and, this early, playback starts over from the first name.
    const qsizetype restart = titles.lastIndexOf(QString("Clip 1") + kSuffix);
    ASSERT_GE(restart, 0) << titles.join(" | ").toStdString();
    titles = titles.mid(restart);
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QString("Clip %1").arg(i) + kSuffix;
    EXPECT_EQ(titles.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Names a Unix file may have: each reaches the queue intact and plays, whether it starts the player
// or is handed to the running one. A name in a legacy encoding travels as a link that keeps its
// bytes; a name that is one of the toolkit's own options stays a file.
TEST_F(EndToEnd, OddFileNamesPlayWhetherTheyStartThePlayerOrAreHandedOver)
{
    MediaFixtures media;
    auto clip = [&](const std::string &name) {
        return media.video({.name = name, .seconds = 1, .width = 160, .height = 120}).string();
    };
    std::vector<std::string> atStart{clip("two  spaces.mkv"), clip("line\nbreak.mkv"), clip("caf\xE9.mkv"),
                                     clip("-dash.mkv"), clip("display.mkv")};
    // Named exactly like the toolkit's option (ffmpeg needs an extension to write it).
    const std::string display = (media.dir() / "-display").string();
    std::filesystem::rename(atStart.back(), display);
    atStart.back() = display;
    const std::vector<std::string> handedOver{clip("say \"hi\" it's.mkv"), clip("new\nline.mkv"),
                                              clip("\xC9t\xE9.mkv"), clip("a--unregister.mkv")};
    const auto reference = [](const std::string &path) {
        return path.find('\xE9') == std::string::npos
                   ? QString::fromStdString(path)
                   : QString::fromStdString(*instance::argumentText(path, {}));
    };
    const QString data = env.value("APPDATA") + "/KAVRO PLAYER";

    // Relative names for the first start: "-display" must stay a file, not the toolkit's option.
    std::vector<std::string> first;
    for (const auto &path : atStart)
        first.push_back(std::filesystem::path(path).filename().string());
    firstPid = spawnWithBytes(first, env, media.dir().string());
    ASSERT_GT(firstPid, 0);
    ASSERT_TRUE(
        waitFor([&] { return QFileInfo::exists(runtime.filePath("kavro-player/instance.sock")); }, 60000));
    // Handed over while the first ones play: appended to the queue, played in turn.
    std::vector<std::string> again{"--add"};
    again.insert(again.end(), handedOver.begin(), handedOver.end());
    EXPECT_EQ(exitCodeOf(spawnWithBytes(again, env), 30000), 0);

    // The first start keeps relative names as written; one that is not UTF-8 becomes an absolute link.
    QStringList expected;
    for (const auto &path : atStart)
        expected << (path.find('\xE9') == std::string::npos
                         ? QString::fromStdString(std::filesystem::path(path).filename().string())
                         : reference(path));
    for (const auto &path : handedOver)
        expected << reference(path);
    std::sort(expected.begin(), expected.end());
    QStringList played;
    EXPECT_TRUE(waitFor(
        [&] {
            played = historyPaths(data);
            std::sort(played.begin(), played.end());
            return played == expected;
        },
        120000))
        << "played: " << played.join(" | ").toStdString()
        << "\nexpected: " << expected.join(" | ").toStdString();
    EXPECT_EQ(::kill(firstPid, 0), 0) << "the player ended";
}

// A session that ends without the window being closed (logout, a terminal closed, kill) saves what a
// window close saves: the history with the position reached and the settings, then the program
// ends normally. While playing, the history is otherwise written only every 5 s.
TEST_F(EndToEnd, TermAndHangUpSaveLikeAWindowCloseBeforeTheProgramEnds)
{
    MediaFixtures media;
    const QString clip = q(media.video({.name = "Long.mkv", .seconds = 60, .width = 160, .height = 120}));
    for (const int signal : {SIGTERM, SIGHUP}) {
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        env.insert("APPDATA", data.path());
        const QString folder = data.path() + "/KAVRO PLAYER";
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(KAVRO_PLAYER_PATH, {clip});
        ASSERT_TRUE(player.waitForStarted(10000));

        // Playing: the position is written every 5 s. Once a write is 1.5 s old, the position the
        // player holds is well past the one in the file.
        qint64 periodic = -1;
        ASSERT_TRUE(waitFor(
            [&] {
                const auto items = historyItems(folder);
                periodic = items.isEmpty() ? -1 : items.first().position;
                return periodic >= 4000;
            },
            90000))
            << "no position written while playing";
        ASSERT_TRUE(waitFor(
            [&] {
                return QFileInfo(folder + "/history.json")
                           .lastModified()
                           .msecsTo(QDateTime::currentDateTime()) >= 1500;
            },
            10000));
        EXPECT_FALSE(QFileInfo::exists(folder + "/settings.json")) << "nothing changed the settings";
        const qint64 fileBefore = historyItems(folder).first().position;

        ::kill(player.processId(), signal);
        ASSERT_TRUE(player.waitForFinished(30000)) << "signal " << signal;
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(player.exitCode(), 0) << "signal " << signal;

        const auto items = historyItems(folder);
        ASSERT_EQ(items.size(), 1) << "signal " << signal;
        EXPECT_EQ(items.first().path, clip);
        EXPECT_GE(items.first().position, fileBefore + 500)
            << "signal " << signal << ": the position at the end";
        EXPECT_TRUE(QFileInfo::exists(folder + "/settings.json"))
            << "signal " << signal << ": settings saved";
    }
}

// The X server goes away under a playing player (a session that ends), a few times over, with and
// without a SIGTERM just before: the program ends without crashing, and when the signal came first it
// had saved what a close saves. (Qt ends the process with exit() from inside its loop when its
// display goes; destroying the program's statics under the threads that still ran crashed it, now
// and then, with "double free or corruption" or a segmentation fault.)
TEST_F(EndToEnd, LosingTheDisplayEndsCleanlyAndASignalBeforeItSaves)
{
    MediaFixtures media;
    const QString clip = q(media.video({.name = "Session.mkv", .seconds = 60, .width = 160, .height = 120}));
    enableProbe();
    for (int round = 0; round < 6; ++round) {
        QFile::remove(probePath());
        const bool signalFirst = round % 2 == 1;
        // A display of this round's own, to take away.
        int display = 150 + int(QRandomGenerator::global()->bounded(400));
        while (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(display)))
            ++display;
        QProcess xvfb;
        xvfb.start("Xvfb", {QString(":%1").arg(display), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(display)); }, 20000));

        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        QProcessEnvironment roundEnv = env;
        roundEnv.insert("APPDATA", data.path());
        roundEnv.insert("DISPLAY", QString(":%1").arg(display));
        const QString folder = data.path() + "/KAVRO PLAYER";
        QProcess player;
        player.setProcessEnvironment(roundEnv);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(KAVRO_PLAYER_PATH, {clip});
        ASSERT_TRUE(player.waitForStarted(10000));
        // Playing for a while (the probe reads the position the player holds).
        ASSERT_TRUE(waitFor([&] { return probe().state.value("position").toDouble() >= 1.5; }, 60000))
            << "round " << round;

        // The signal first, the display a moment later, while the program ends (a session's end).
        if (signalFirst) {
            ::kill(pid_t(player.processId()), SIGTERM);
            QTest::qWait(20 * (round + 1));
        }
        ::kill(pid_t(xvfb.processId()), SIGKILL);
        xvfb.waitForFinished(10000);
        // (It may have ended already, while the test waited.)
        ASSERT_TRUE(player.state() == QProcess::NotRunning || player.waitForFinished(30000))
            << "round " << round << ": the player did not end";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "round " << round << ": crashed";
        if (signalFirst) {
            const auto items = historyItems(folder);
            ASSERT_EQ(items.size(), 1) << "round " << round;
            EXPECT_GE(items.first().position, 1000) << "round " << round << ": the position at the end";
            EXPECT_TRUE(QFileInfo::exists(folder + "/settings.json")) << "round " << round << ": settings saved";
        }
    }
}

// The player killed outright while it plays (the history is written every 5 s meanwhile): the file
// is always whole, and the next start reads it. Killed at a random moment each time.
TEST_F(EndToEnd, PlayerKilledDuringPlaybackLeavesAHistoryTheNextStartReads)
{
    constexpr int kKills = 8;
    MediaFixtures media;
    const QString clip = q(media.video({.name = "Long.mkv", .seconds = 120, .width = 160, .height = 120}));
    const QString folder = env.value("APPDATA") + "/KAVRO PLAYER";
    auto *random = QRandomGenerator::global();
    qint64 reached = -1;
    for (int kill = 1; kill <= kKills; ++kill) {
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(KAVRO_PLAYER_PATH, {clip});
        ASSERT_TRUE(player.waitForStarted(10000));
        // Playing once the history names the clip; then killed within the next 7 s, before, during
        // or after one of its writes.
        ASSERT_TRUE(waitFor([&] { return historyPaths(folder).contains(clip); }, 90000)) << "kill " << kill;
        const QDeadlineTimer moment(random->bounded(7000));
        waitFor([&] { return moment.hasExpired(); }, 8000);
        ::kill(pid_t(player.processId()), SIGKILL);
        ASSERT_TRUE(player.waitForFinished(10000));

        QFile file(folder + "/history.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "kill " << kill;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError)
            << "kill " << kill << ": " << error.errorString().toStdString();
        const auto items = historyItems(folder);
        ASSERT_EQ(items.size(), 1) << "kill " << kill;
        EXPECT_EQ(items.first().path, clip);
        EXPECT_GE(items.first().position, 0) << "kill " << kill;
        EXPECT_LE(items.first().position, 120000) << "kill " << kill;
        reached = items.first().position;
    }
    // The next start reads that history: ended normally, it writes back what it loaded.
    QProcess player;
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(KAVRO_PLAYER_PATH, QStringList{});
    ASSERT_TRUE(player.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return !visibleWindowsOf(player.processId()).isEmpty(); }, 60000));
    ::kill(pid_t(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(30000));
    const auto items = historyItems(folder);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().path, clip);
    EXPECT_EQ(items.first().position, reached);
    std::printf("player kills: %d, position reached: %lld ms\n", kKills, reached);
}

TEST_F(EndToEnd, UnregisterBesideARunningPlayerRunsInFullAndEnds)
{
    startFirst();
    EXPECT_EQ(startAgain({"--unregister"}), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The player still takes hand-offs.
    EXPECT_EQ(startAgain({"/tmp/after.mkv"}), 0);
}

// `kill -TERM <player>; kavro_player other.mkv`: the closing player must not take the file and
// lose it. It refuses from the moment the signal comes, and the start becomes the next player with
// its file once the first has ended.
TEST_F(EndToEnd, AStartJustAfterTheEndSignalBecomesTheNextPlayerWithItsFile)
{
    MediaFixtures media;
    enableProbe();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString mine = q(media.video(
            {.name = "First " + std::to_string(round) + ".mkv", .seconds = 30, .width = 160, .height = 120}));
        const QString other = q(media.video(
            {.name = "Other " + std::to_string(round) + ".mkv", .seconds = 30, .width = 160, .height = 120}));
        startFirst({mine});
        ASSERT_TRUE(waitFor(
            [&] {
                return probe().queue() == QStringList{mine} && probe().state.value("position").toDouble() > 0;
            },
            60000));
        ::kill(first->processId(), SIGTERM);
        QProcess next;
        next.setProcessEnvironment(env);
        next.setProcessChannelMode(QProcess::ForwardedChannels);
        next.start(KAVRO_PLAYER_PATH, {other});
        ASSERT_TRUE(next.waitForStarted(10000));

        ASSERT_TRUE(first->waitForFinished(30000));
        EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first->exitCode(), 0);
        // The start is the player now: it has not ended, and it plays its own file.
        EXPECT_TRUE(waitFor(
            [&] {
                return probe().queue() == QStringList{other} &&
                       probe().state.value("position").toDouble() > 0;
            },
            60000))
            << "the file of the start was lost: "
            << QJsonDocument(probe().state).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(next.state(), QProcess::Running);
        EXPECT_EQ(visibleWindowsOf(next.processId()).size(), 1);
        next.terminate();
        ASSERT_TRUE(next.waitForFinished(30000));
        EXPECT_EQ(next.exitCode(), 0);
        first.reset();
    }
}

// A cleaner of the runtime or temporary folder deletes the instance socket: the running player
// binds it again, and the next start hands over at once instead of waiting 15 s and opening a
// second player.
TEST_F(EndToEnd, ADeletedInstanceSocketIsBoundAgainAndTheNextStartHandsOverAtOnce)
{
    MediaFixtures media;
    enableProbe();
    startFirst();
    ASSERT_TRUE(waitFor([&] { return probe().valid(); }, 30000));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const QString clip = q(media.video(
            {.name = "Clip " + std::to_string(round) + ".mkv", .seconds = 10, .width = 160, .height = 120}));
        ASSERT_TRUE(QFile::remove(socketPath()));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(startAgain({clip}), 0);
        EXPECT_LT(clock.elapsed(), 5000) << "the start waited for a socket";
        // (The second clip joins the first's queue: it comes within 5 s of a start with a file.)
        EXPECT_TRUE(waitFor([&] { return probe().queue().contains(clip); }, 30000));
        EXPECT_EQ(first->state(), QProcess::Running);
    }
}

// SIGTERM while the player starts (the library still loading) ends it as a window close does, with
// 0, and leaves no socket behind: the signals wait until the handler is in place.
TEST_F(EndToEnd, AnEndSignalWhileThePlayerStartsEndsItCleanly)
{
    const struct
    {
        const char *moment;
        const char *file; // sent as soon as this file of the runtime folder exists
    } moments[] = {{"lock taken", "kavro-player/instance.lock"},
                   {"socket bound", "kavro-player/instance.sock"}};
    for (const auto &m : moments) {
        SCOPED_TRACE(m.moment);
        QTemporaryDir ownRuntime;
        ASSERT_TRUE(ownRuntime.isValid());
        ::chmod(ownRuntime.path().toLocal8Bit().constData(), 0700);
        QProcessEnvironment own = env;
        own.insert("XDG_RUNTIME_DIR", ownRuntime.path());
        const pid_t pid = spawnWithBytes({}, own);
        ASSERT_GT(pid, 0);
        const QString watched = ownRuntime.filePath(m.file);
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(watched); }, 30000));
        ::kill(pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(waitForEnd(pid, 60000, status)) << "did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        EXPECT_FALSE(QFileInfo::exists(ownRuntime.filePath("kavro-player/instance.sock")));
    }
}

} // namespace
