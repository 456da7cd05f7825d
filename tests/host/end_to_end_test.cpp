// The real kavro_player, as a user starts it, under Xvfb: a private data folder (test main), a
// private runtime folder (so no player the user runs takes part), and a private PulseAudio with a
// null sink for the sound. The first start becomes the player; later starts hand over and end.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "qt_path.h"
#include "media_fixtures.h"
#include "wait_for.h"

#include <sys/stat.h>

namespace {

constexpr auto kSuffix = " - KAVRO PLAYER";

// Runs a tool to its end; its standard output.
QString run(const QString &program, const QStringList &args,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList visibleWindowsOf(qint64 pid)
{
    return run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)})
        .split('\n', Qt::SkipEmptyParts);
}

QString titleOf(const QString &window)
{
    return run("xdotool", {"getwindowname", window});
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

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.remove("DBUS_SESSION_BUS_ADDRESS");

        // The machine has no sound card: a private sound server with a null sink paces playback.
        QProcess pulse;
        pulse.setProcessEnvironment(env);
        pulse.start("pulseaudio",
                    {"--daemonize=yes", "--exit-idle-time=-1", "-n",
                     "--load=module-null-sink sink_name=nullsink", "--load=module-native-protocol-unix"});
        pulse.waitForFinished(20000);
        pulseStarted = pulse.exitStatus() == QProcess::NormalExit && pulse.exitCode() == 0;
    }
    void TearDown() override
    {
        if (first) {
            first->terminate();
            if (!first->waitForFinished(15000))
                first->kill();
            first->waitForFinished(5000);
        }
        if (pulseStarted) {
            QProcess kill;
            kill.setProcessEnvironment(env);
            kill.start("pulseaudio", {"--kill"});
            kill.waitForFinished(10000);
        }
    }
    // Starts the running instance and (unless told not to) waits for its window.
    void startFirst(const QStringList &args = {}, bool waitForWindow = true)
    {
        first = std::make_unique<QProcess>();
        first->setProcessEnvironment(env);
        first->setProcessChannelMode(QProcess::ForwardedChannels);
        first->start(KAVRO_PLAYER_PATH, args);
        ASSERT_TRUE(first->waitForStarted(10000));
        if (!waitForWindow)
            return;
        ASSERT_TRUE(waitFor([&] { return !visibleWindowsOf(first->processId()).isEmpty(); }, 60000))
            << "the first start shows no window";
    }
    // A later start, run to its end; its exit code (-1 when it did not end).
    int startAgain(const QStringList &args)
    {
        QProcess again;
        again.setProcessEnvironment(env);
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        QSignalSpy finished(&again, &QProcess::finished);
        again.start(KAVRO_PLAYER_PATH, args);
        if (!finished.wait(30000)) {
            again.kill();
            again.waitForFinished();
            return -1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    }

    QTemporaryDir runtime;
    QProcessEnvironment env;
    bool pulseStarted = false;
    std::unique_ptr<QProcess> first;
};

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
    for (int i : {7, 3, 10, 2, 9, 1, 8, 4, 6})
        EXPECT_EQ(startAgain({clips[i - 1]}), 0) << "Clip " << i;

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

TEST_F(EndToEnd, UnregisterBesideARunningPlayerRunsInFullAndEnds)
{
    startFirst();
    EXPECT_EQ(startAgain({"--unregister"}), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The player still takes hand-offs.
    EXPECT_EQ(startAgain({"/tmp/after.mkv"}), 0);
}

} // namespace
