/*
 * Brings up the application through UiSession and looks at the result from outside: window
 * geometry, the properties of the root screen, the stored settings and the picture being played.
 * Arguments passed to the session stand for the command line, and whatever start-up reads, such as
 * settings.json or the saved volume, has to be in place before the session is built. Playback and
 * focus arrive later, so those checks poll with waitFor or waitForItem instead of testing once.
 */
#include "media_player.h"
#include "player_controller.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "ui_session.h"
#include "video_surface.h"
#include "window_control.h"

#include "media_fixtures.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <mpv/client.h>

TEST(Startup, WindowComesUpFramelessCentredAtStartSizeWithTitleAndFocus)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // The expected position is worked out from the primary screen, so the pointer is put there
    // before the window opens.
    QCursor::setPos(screen, area.center());

    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickWindow *window = session.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1280, 780));
    EXPECT_EQ(window->minimumSize(), QSize(720, 460));
    EXPECT_EQ(window->title(), "KAVRO PLAYER");
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
    // The free space is halved on each side: an available area of 1920x1040 gives an offset of 320
    // and 130 from its top left corner.
    EXPECT_EQ(window->position(),
              area.topLeft() + QPoint((area.width() - 1280) / 2, (area.height() - 780) / 2));
    EXPECT_TRUE(UiSession::waitFor([&] { return window->isActive(); }));
    // The root screen fills the window.
    ASSERT_NE(session.root(), nullptr);
    EXPECT_EQ(session.root()->size(), QSizeF(1280, 780));
}

TEST(Startup, RootScreenGetsOnlyLinksAndExistingPathsInOrder)
{
    MediaFixtures media;
    const QString file = QString::fromStdString(media.file("a.mkv", "x").string());
    const QString missing = QString::fromStdString(media.missing().string());
    UiSession session({"--add", file, missing, "http://127.0.0.1:9/live", file});
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session.root()->property("initialPaths").toStringList(),
              (QStringList{file, "http://127.0.0.1:9/live", file}));
}

TEST(Startup, WithoutArgumentsTheRootScreenGetsAnEmptyList)
{
    // The name is relative, so the test relies on no such file being in the working folder.
    UiSession session({"--add", "nothing-here.mkv"});
    ASSERT_TRUE(session.ok());
    EXPECT_TRUE(session.root()->property("initialPaths").toStringList().isEmpty());
}

TEST(Startup, QmlReachesTheWindowThroughTheWindowControlSingleton)
{
    UiSession session;
    ASSERT_TRUE(session.ok());
    QQmlEngine *engine = qmlEngine(session.root());
    ASSERT_NE(engine, nullptr);
    QQmlComponent component(engine);
    component.setData("import QtQuick\nimport Kavro\n"
                      "QtObject { property string title: WindowControl.title\n"
                      "           function maximise() { WindowControl.maximize() } }",
                      QUrl());
    // create() hands the object to the caller. Declared after the session, the probe is destroyed
    // before it.
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_NE(probe, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(probe->property("title").toString(), "KAVRO PLAYER");
    // The title property is a binding, so the next check passes only if the change made in C++ is
    // also notified to QML.
    session.windowControl()->setTitle("Holiday - KAVRO PLAYER");
    EXPECT_EQ(probe->property("title").toString(), "Holiday - KAVRO PLAYER");
    QMetaObject::invokeMethod(probe.get(), "maximise");
    EXPECT_TRUE(session.windowControl()->isMaximized());
}

TEST(Startup, StoredSettingsAreLoadedBeforeTheRootScreen)
{
    const QString dir = Settings::defaultDataDir();
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile file(QDir(dir).filePath("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"lang":"fr","accent":"violet","dark":false})");
    // Closing flushes the buffered text to disk; the QFile object is still alive when the session
    // reads the settings.
    file.close();

    UiSession session;
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(Settings::instance()->lang(), "fr");
    EXPECT_EQ(Settings::instance()->accent(), "violet");
    EXPECT_FALSE(Settings::instance()->dark());
}

// The engine is made by the first play, not by start-up: the home screen comes up without it, and
// a clip then plays through the video surface whether it came on the command line or was dropped
// on the home screen.
TEST(Startup, TheMediaEngineIsMadeByTheFirstPlayAndItsPictureReachesTheWindow)
{
    MediaFixtures media;
    const QString clip = q(media.video({.name = "clip.mkv", .seconds = 10, .width = 320, .height = 240}));
    // The saved volume is not libmpv's default: the engine made late must still start with it.
    Settings::instance()->rememberVolume(37);
    // Each pass builds and destroys its own session, so the second one starts without the first
    // one's player. The volume is stored once and has to hold for both.
    for (const bool onCommandLine : {false, true}) {
        SCOPED_TRACE(onCommandLine ? "on the command line" : "dropped on the home screen");
        UiSession session(onCommandLine ? QStringList{clip} : QStringList{});
        ASSERT_TRUE(session.ok());
        ShellState *shell = session.shell();
        ASSERT_NE(shell, nullptr);
        // The player object exists from the start; isValid() is what tells whether its engine has
        // been made.
        auto *player = qobject_cast<MediaPlayer *>(shell->controller()->player());
        ASSERT_NE(player, nullptr);
        if (!onCommandLine) {
            ASSERT_NE(session.waitForItem(QStringLiteral("homePage")), nullptr);
            // Drawn, and a moment later still no engine.
            QTest::qWait(300);
            EXPECT_FALSE(player->isValid());
            EXPECT_EQ(session.find(QStringLiteral("videoSurface")), nullptr);
            shell->drop({QUrl::fromLocalFile(clip)});
        }
        auto *surface = qobject_cast<VideoSurface *>(session.waitForItem(QStringLiteral("videoSurface"), 20000));
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(player->isValid());
        // Both conditions are needed: the position can advance while nothing is drawn, and frames
        // alone do not show that the clip moves on.
        EXPECT_TRUE(UiSession::waitFor([&] { return surface->framesRendered() > 5 && player->position() > 0.3; },
                                       30000))
            << "frames " << surface->framesRendered() << ", position " << player->position();
        EXPECT_NEAR(player->volume(), 37, 0.01);
        // Asks libmpv itself, which shows that the volume reached the engine and not only the
        // player object. The returned string belongs to libmpv's allocator, so it is released with
        // mpv_free.
        char *volume = mpv_get_property_string(player->handle().get(), "volume");
        EXPECT_STREQ(volume, "37.000000");
        mpv_free(volume);
    }
}
