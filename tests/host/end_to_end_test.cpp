// The real kavro_player, as a user starts it, under Xvfb: a private data folder (test main), a
// private runtime folder (so no player the user runs takes part), and a private PulseAudio with a
// null sink for the sound. The first start becomes the player; later starts hand over and end.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>

namespace {

// Polls `condition` while processing events, up to the deadline.
template <typename F> bool waitFor(F condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QTest::qWait(50);
    }
    return true;
}

QStringList visibleWindowsOf(qint64 pid)
{
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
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
    // Starts the running instance and waits for its window.
    void startFirst(const QStringList &args = {})
    {
        first = std::make_unique<QProcess>();
        first->setProcessEnvironment(env);
        first->setProcessChannelMode(QProcess::ForwardedChannels);
        first->start(KAVRO_PLAYER_PATH, args);
        ASSERT_TRUE(first->waitForStarted(10000));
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

TEST_F(EndToEnd, SecondStartHandsOverAndEndsWhileTheFirstWindowStays)
{
    startFirst();
    const qint64 firstPid = first->processId();
    const QStringList windows = visibleWindowsOf(firstPid);

    QTemporaryDir media;
    EXPECT_EQ(startAgain({QDir(media.path()).filePath("clip.mkv")}), 0);
    EXPECT_EQ(
        startAgain({"--add", QDir(media.path()).filePath("a.mkv"), QDir(media.path()).filePath("b.mkv")}), 0);
    EXPECT_EQ(startAgain({}), 0);

    // Still the one player with its one window.
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(visibleWindowsOf(firstPid), windows);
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
