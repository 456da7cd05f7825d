#pragma once
// Running the real kavro_player as a user starts it, under Xvfb: a private data folder, a private
// runtime folder (so no player the user runs takes part), and a private PulseAudio with a null sink
// for the sound. Shared by the tests that start the program itself; each defines KAVRO_PLAYER_PATH.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "wait_for.h"
#include "x_windows.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace realplayer {

// Runs a tool to its end; its standard output.
inline QString run(const QString &program, const QStringList &args,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Starts the program with arguments as raw bytes: QProcess passes only UTF-8, and a Unix name may be
// anything. -1 when it cannot start.
inline pid_t spawnWithBytes(const std::vector<std::string> &args, const QProcessEnvironment &env,
                            const std::string &cwd = {})
{
    std::vector<std::string> envText;
    for (const QString &entry : env.toStringList())
        envText.push_back(entry.toStdString());
    std::vector<char *> argv{const_cast<char *>(KAVRO_PLAYER_PATH)}, envp;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    for (auto &entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!cwd.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, KAVRO_PLAYER_PATH, &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for a spawned program to end; false when it did not in time (it is then killed).
inline bool waitForEnd(pid_t pid, int timeoutMs, int &status)
{
    if (waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs))
        return true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// The exit code of a spawned program; -1 when it did not end in time or ended by a signal.
inline int exitCodeOf(pid_t pid, int timeoutMs)
{
    int status = 0;
    if (pid <= 0 || !waitForEnd(pid, timeoutMs, status))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline QString titleOf(const QString &window)
{
    return run("xdotool", {"getwindowname", window});
}

// The program's test probe (KAVRO_TEST_PROBE): what the running window reports of itself.
struct Probe
{
    QJsonObject state;

    bool valid() const { return !state.isEmpty(); }
    QStringList queue() const
    {
        QStringList items;
        for (const QJsonValue &v : state.value("queue").toArray())
            items << v.toString();
        return items;
    }
    int index() const { return state.value("index").toInt(-1); }
    QString error() const { return state.value("error").toString(); }
    double duration() const { return state.value("duration").toDouble(); }
    qint64 frames() const { return qint64(state.value("frames").toDouble()); }
    qint64 lastFrame() const { return qint64(state.value("lastFrame").toDouble()); }
    bool itemVisible(const QString &name) const
    {
        return state.value("items").toObject().value(name).toObject().value("visible").toBool();
    }
    // The longest gap between two frames that overlaps [from, to] (wall clock, ms since the epoch).
    // A gap is kept under the second it ended in, so a stall that began inside the span and ended
    // after it counts too; the bounds are whole seconds.
    qint64 longestGap(qint64 from, qint64 to) const
    {
        qint64 longest = 0;
        for (const QJsonValue &v : state.value("gaps").toArray()) {
            const qint64 second = qint64(v.toArray().at(0).toDouble());
            const qint64 gap = qint64(v.toArray().at(1).toDouble());
            const qint64 endedBy = second * 1000 + 999, began = second * 1000 - gap;
            if (endedBy >= from && began <= to)
                longest = std::max(longest, gap);
        }
        return longest;
    }
};

inline Probe readProbe(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {QJsonDocument::fromJson(file.readAll()).object()};
}

class RealPlayerTest : public ::testing::Test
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
        // A data folder of this test's own: the history it reads holds only what this test played.
        ASSERT_TRUE(appData.isValid());
        env.insert("APPDATA", appData.path());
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
        if (firstPid > 0) {
            int status = 0;
            ::kill(firstPid, SIGTERM);
            if (!waitForEnd(firstPid, 15000, status))
                ADD_FAILURE() << "the player did not end on SIGTERM";
        }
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
    // Starts of the program from here on write the probe file (read with probe()).
    void enableProbe() { env.insert("KAVRO_TEST_PROBE", probePath()); }
    QString probePath() const { return runtime.filePath("probe.json"); }
    Probe probe() const { return readProbe(probePath()); }
    QString socketPath() const { return runtime.filePath("kavro-player/instance.sock"); }

    QTemporaryDir runtime;
    QTemporaryDir appData;
    QProcessEnvironment env;
    bool pulseStarted = false;
    pid_t firstPid = -1; // a first start made with spawnWithBytes
    std::unique_ptr<QProcess> first;
};

} // namespace realplayer
