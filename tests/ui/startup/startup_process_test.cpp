#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// The maintenance path runs from uninstallers and scripts: no display, no window, exit code 0, even
// with media on the same command line.
TEST(StartupProcess, UnregisterExitsZeroWithoutAWindowOrADisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(KAVRO_PLAYER_PATH, {"/tmp/some video.mkv", "--unregister", "https://example.invalid/x.mp4"});
    ASSERT_TRUE(player.waitForStarted(10000));
    ASSERT_TRUE(player.waitForFinished(60000)) << "still running: it waits for a window or a display";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
}
