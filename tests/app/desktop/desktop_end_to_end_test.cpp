// The desktop integration of the real kavro_player under Xvfb, as a user meets it: the first start
// writes the desktop entry and the thumbnailer entry in the background, "--unregister" takes the
// entry away again, and a data folder that cannot be written changes nothing. Private runtime and
// data folders, so no player or desktop of the machine takes part.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_files.h"
#include "wait_for.h"
#include "x_windows.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool hasVisibleWindow(qint64 pid)
{
    return !visibleWindowsOf(pid).isEmpty();
}

QString readText(const QString &path)
{
    return QString::fromUtf8(testfiles::read(path).value_or(QByteArray()));
}

void makeReadOnly(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        for (const QString &name :
             QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            makeReadOnly(path + u'/' + name);
        ::chmod(QFile::encodeName(path).constData(), 0555);
    } else {
        ::chmod(QFile::encodeName(path).constData(), 0444);
    }
}

class DesktopEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(root.isValid());
        runtime = root.filePath(u"runtime"_s);
        dataHome = root.filePath(u"data"_s);
        tools = root.filePath(u"tools"_s);
        ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(dataHome) && QDir().mkpath(tools));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);

        // update-desktop-database, held until the test lets it go: a start that waited for the
        // registration would show no window meanwhile.
        const QString real = QStandardPaths::findExecutable(u"update-desktop-database"_s);
        ASSERT_FALSE(real.isEmpty()) << "desktop-file-utils is missing (scripts/setup)";
        const QString held = tools + u"/update-desktop-database"_s;
        ASSERT_TRUE(testfiles::write(held, ("#!/bin/sh\necho $$ > \"$KAVRO_TOOL_STARTED\"\n"
                                            "while [ ! -e \"$KAVRO_TOOL_RELEASE\" ]; do sleep 0.05; done\n"
                                            "exec '" +
                                            real + "' \"$@\"\n")
                                               .toUtf8()));
        ASSERT_TRUE(QFile::setPermissions(held, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"XDG_DATA_HOME"_s, dataHome);
        env.insert(u"PATH"_s, tools + u':' + env.value(u"PATH"_s));
        env.insert(u"KAVRO_TOOL_STARTED"_s, root.filePath(u"tool-started"_s));
        env.insert(u"KAVRO_TOOL_RELEASE"_s, root.filePath(u"tool-release"_s));
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    }
    void TearDown() override
    {
        testfiles::write(root.filePath(u"tool-release"_s), {});
        if (player) {
            player->terminate();
            if (!player->waitForFinished(15000))
                player->kill();
            player->waitForFinished(5000);
        }
        // Let the temporary folder go even where the test made it read-only.
        if (!dataHome.isEmpty())
            QProcess::execute(u"chmod"_s, {u"-R"_s, u"u+w"_s, dataHome});
    }

    // Starts the player. `withoutWriteOverride`: as root, files' permissions bind only when the
    // capability to override them is dropped, as it is for every ordinary user.
    void startPlayer(bool withoutWriteOverride = false)
    {
        player = std::make_unique<QProcess>();
        player->setProcessEnvironment(env);
        player->setProcessChannelMode(QProcess::ForwardedChannels);
        if (withoutWriteOverride && ::geteuid() == 0)
            player->start(u"setpriv"_s,
                          {u"--bounding-set=-dac_override,-dac_read_search"_s, KAVRO_PLAYER_PATH});
        else
            player->start(KAVRO_PLAYER_PATH, QStringList{});
        ASSERT_TRUE(player->waitForStarted(10000));
    }

    struct Run
    {
        int exitCode = -1;
        QByteArray output;
    };
    Run runToEnd(const QStringList &args, QProcessEnvironment runEnv)
    {
        QProcess process;
        process.setProcessEnvironment(runEnv);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(KAVRO_PLAYER_PATH, args);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
    }

    QString entryPath() const { return dataHome + u"/applications/kavro-player.desktop"_s; }
    QString thumbnailerPath() const { return dataHome + u"/thumbnailers/kavro-thumbnailer.thumbnailer"_s; }

    QTemporaryDir root;
    QString runtime, dataHome, tools;
    QProcessEnvironment env;
    std::unique_ptr<QProcess> player;
};

TEST_F(DesktopEndToEnd, StartRegistersInTheBackgroundAndUnregisterRemovesTheEntry)
{
    startPlayer();
    // The desktop database refresh is held: the window comes up all the same.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(root.filePath(u"tool-started"_s)); }, 60000))
        << "the start never refreshed the desktop database";
    ASSERT_TRUE(waitFor([&] { return hasVisibleWindow(player->processId()); }, 60000));
    const pid_t tool = pid_t(readText(root.filePath(u"tool-started"_s)).trimmed().toInt());
    ASSERT_GT(tool, 0);
    EXPECT_EQ(::kill(tool, 0), 0) << "the window came only after the registration gave up waiting";

    const QString entry = readText(entryPath());
    EXPECT_TRUE(entry.contains(u"\nExec=\""_s + QStringLiteral(KAVRO_PLAYER_PATH) + u"\" %F\n"_s))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(u"inode/directory;"_s));

    ASSERT_TRUE(testfiles::write(root.filePath(u"tool-release"_s), {}));
    ASSERT_TRUE(waitFor(
        [&] {
            return readText(dataHome + u"/applications/mimeinfo.cache"_s).contains(u"kavro-player.desktop"_s);
        },
        30000));
    // The thumbnailer beside the program, as installed.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(thumbnailerPath()); }, 30000));
    EXPECT_TRUE(readText(thumbnailerPath())
                    .contains(u"\nTryExec="_s + QStringLiteral(KAVRO_THUMBNAILER_PATH) + u'\n'));
    // Still up once the registration has ended (waited for: the window search alone once came back
    // empty in a suite run); a window that is really gone fails here, with what became of the process.
    EXPECT_TRUE(waitFor([&] { return player->state() == QProcess::Running && hasVisibleWindow(player->processId()); },
                        10000))
        << "state " << int(player->state()) << ", exit status " << int(player->exitStatus()) << ", exit code "
        << player->exitCode() << ", any window: "
        << run(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(player->processId())}).toStdString();

    // "--unregister" while the player runs: never handed over, needs no display, ends with 0,
    // says nothing, and leaves the thumbnailer registered.
    QProcessEnvironment noDisplay = env;
    noDisplay.remove(u"DISPLAY"_s);
    noDisplay.remove(u"WAYLAND_DISPLAY"_s);
    const Run unregister = runToEnd({u"--unregister"_s, u"/some/clip.mkv"_s}, noDisplay);
    EXPECT_EQ(unregister.exitCode, 0);
    EXPECT_TRUE(unregister.output.isEmpty()) << unregister.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(readText(dataHome + u"/applications/mimeinfo.cache"_s).contains(u"kavro-player.desktop"_s));
    EXPECT_TRUE(QFileInfo::exists(thumbnailerPath()));
}

TEST_F(DesktopEndToEnd, ReadOnlyEntriesFolderChangesNothingAndThePlayerStarts)
{
    // An entry of an older installation in a folder that cannot be written.
    const QByteArray old = "[Desktop Entry]\nType=Application\nName=KAVRO PLAYER\nExec=/old/kavro_player %F\n"
                           "X-KAVRO-Stamp=/old|1|en\n";
    ASSERT_TRUE(testfiles::write(entryPath(), old));
    makeReadOnly(dataHome + u"/applications"_s);
    ASSERT_TRUE(testfiles::write(root.filePath(u"tool-release"_s), {}));

    startPlayer(true);
    ASSERT_TRUE(waitFor([&] { return hasVisibleWindow(player->processId()); }, 60000));
    // The thumbnailer entry comes after the desktop entry's attempt, on the same worker.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(thumbnailerPath()); }, 30000));
    EXPECT_EQ(testfiles::read(entryPath()), old);
    EXPECT_EQ(
        QDir(dataHome + u"/applications"_s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{u"kavro-player.desktop"_s});
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"tool-started"_s)))
        << "no database refresh without a change";
    EXPECT_EQ(player->state(), QProcess::Running);
}

TEST_F(DesktopEndToEnd, ReadOnlyDataFolderChangesNothingAndUnregisterStillEnds)
{
    makeReadOnly(dataHome);
    ASSERT_TRUE(testfiles::write(root.filePath(u"tool-release"_s), {}));
    startPlayer(true);
    ASSERT_TRUE(waitFor([&] { return hasVisibleWindow(player->processId()); }, 60000));
    EXPECT_EQ(player->state(), QProcess::Running);
    EXPECT_TRUE(QDir(dataHome).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    const Run unregister = runToEnd({u"--unregister"_s}, env);
    EXPECT_EQ(unregister.exitCode, 0);
    EXPECT_TRUE(QDir(dataHome).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
