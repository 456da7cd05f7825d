// The player view in the real window with the real controller and libmpv, under Xvfb: keys, clicks,
// the on-screen display, window modes and the overlays in the middle of the picture.
#include "controls_visibility.h"
#include "media_fixtures.h"
#include "media_player.h"
#include "player_controller.h"
#include "player_view_state.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "ui_session.h"
#include "window_service.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QWheelEvent>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadline = 20000; // ms: a cold shader cache and a loaded machine are slow

PlayerController *controllerOf(const UiSession &session)
{
    auto *shell = qobject_cast<ShellState *>(session.findObject(u"shellState"_s));
    return shell ? shell->controller() : nullptr;
}

PlayerViewState *viewStateOf(const UiSession &session)
{
    return qobject_cast<PlayerViewState *>(session.findObject(u"playerViewState"_s));
}

bool shown(const UiSession &session, const QString &name)
{
    QQuickItem *item = session.find(name);
    return item && item->isVisible();
}

} // namespace

TEST(PlayerViewUi, RightSeeksFiveSecondsAndShowsTheOnScreenDisplay)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->position() > 0.2; }, kDeadline));

    const double before = controller->position();
    session.key(Qt::Key_Right);
    ASSERT_TRUE(UiSession::waitFor([&] { return shown(session, u"osd"_s); }));
    EXPECT_EQ(session.find(u"osdText"_s)->property("text").toString(), u"+5 s"_s);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->position() >= before + 4.5; }, kDeadline));
    EXPECT_LT(controller->position(), before + 8);
    // The display goes by itself.
    EXPECT_TRUE(UiSession::waitFor([&] { return !shown(session, u"osd"_s); }, 5000));
}

TEST(PlayerViewUi, TheWheelTurnedAwayFromTheUserRaisesTheVolumeAndTowardsLowersIt)
{
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    controller->setVolume(50);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->volume() == 50; }, kDeadline));

    QQuickItem *area = session.waitForItem(u"pictureArea"_s);
    ASSERT_NE(area, nullptr);
    const QPointF at = area->mapToScene({area->width() / 2, area->height() / 2});
    // One notch of a real wheel, as the window system delivers it: away from the user is +120.
    const auto turn = [&](int deltaY) {
        QWheelEvent event(at, session.window()->mapToGlobal(at), {}, QPoint(0, deltaY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(session.window(), &event);
    };
    turn(120);
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->volume() == 55; }, kDeadline)) << controller->volume();
    turn(-120);
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->volume() == 50; }, kDeadline)) << controller->volume();
}

TEST(PlayerViewUi, SubtitlesRiseAboveTheShownControlsAndGoBackDownWhenTheyHide)
{
    MediaFixtures media;
    const QString clip = q(media.video("film.mkv", 30));
    media.subtitle("film.srt", 30); // the sidecar: a line every second
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    PlayerViewState *state = viewStateOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && controller->duration() > 29; }, kDeadline));
    QQuickItem *line = session.waitForItem(u"subtitleText"_s);
    QQuickItem *panel = session.waitForItem(u"controlPanel"_s);
    QQuickItem *picture = session.find(u"pictureArea"_s);
    ASSERT_TRUE(line && panel && picture);
    const auto lineBottom = [&] { return line->mapToScene({0, line->height()}).y(); };
    const double viewBottom = picture->mapToScene({0, picture->height()}).y();

    // Paused inside a cue: the controls show, and the line sits above the panel.
    controller->player()->pause();
    controller->player()->seek(5.5);
    ASSERT_TRUE(UiSession::waitFor([&] {
        return !controller->playing() && controller->player()->subtitleText() == u"Line 6"_s;
    }, kDeadline));
    ASSERT_TRUE(state->controls()->visible());
    EXPECT_TRUE(UiSession::waitFor([&] { return lineBottom() <= panel->mapToScene({0, 0}).y() - 8; }))
        << lineBottom() << " against the panel's top " << panel->mapToScene({0, 0}).y();
    session.saveScreenshot(u"subtitles-above-the-controls"_s);

    // Playing with the pointer still, the controls hide and the line goes back down.
    controller->player()->play();
    ASSERT_TRUE(UiSession::waitFor([&] { return !state->controls()->visible(); }, kDeadline));
    EXPECT_TRUE(UiSession::waitFor([&] { return std::abs(lineBottom() - (viewBottom - 56)) < 0.5; }))
        << lineBottom() << " against " << viewBottom - 56;
    session.saveScreenshot(u"subtitles-with-the-controls-hidden"_s);
}

TEST(PlayerViewUi, ClickPausesWithThePlaySymbolDoubleClickTogglesFullScreenEscapeLeaves)
{
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && controller->duration() > 0; }, kDeadline));
    QQuickItem *picture = session.waitForItem(u"pictureArea"_s);
    ASSERT_NE(picture, nullptr);

    session.click(picture);
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->playing(); }));
    EXPECT_TRUE(UiSession::waitFor([&] { return shown(session, u"playSymbol"_s); }));
    // Paused, the controls stay: the title bar is shown.
    EXPECT_TRUE(shown(session, u"titleBar"_s));

    // A separate click, not the second of a double click.
    ASSERT_TRUE(UiSession::waitFor([&] { return !viewStateOf(session)->tapPending(); }));
    session.click(picture);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }));
    EXPECT_TRUE(UiSession::waitFor([&] { return !shown(session, u"playSymbol"_s); }));

    // The double click: full screen, playback as it was.
    ASSERT_TRUE(UiSession::waitFor([&] { return !viewStateOf(session)->tapPending(); }));
    session.doubleClick(picture);
    ASSERT_TRUE(UiSession::waitFor([&] { return WindowService::current()->isFullScreen(); }));
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->playing(); }));
    EXPECT_TRUE(shown(session, u"fullscreenTop"_s) || !viewStateOf(session)->controls()->visible());

    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !WindowService::current()->isFullScreen(); }));
    session.key(Qt::Key_F);
    EXPECT_TRUE(UiSession::waitFor([&] { return WindowService::current()->isFullScreen(); }));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !WindowService::current()->isFullScreen(); }));
    EXPECT_TRUE(controller->playing());
}

// Full screen, the window resized again and again while the pointer moves over it: items move
// under the pointer, the controls come and go, and hover events are delivered all along. An item
// destroyed at once while hover is delivered (a layer switched off by hover or by a size: Qt
// deletes its effect there and then) crashed the player in most runs.
TEST(PlayerViewUi, ResizedAgainAndAgainInFullScreenUnderAMovingPointerItGoesOnPlaying)
{
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 60))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        UiSession::waitFor([&] { return controller->playing() && controller->duration() > 0; }, kDeadline));
    ASSERT_NE(session.waitForItem(u"pictureArea"_s), nullptr);
    session.key(Qt::Key_F);
    ASSERT_TRUE(UiSession::waitFor([&] { return WindowService::current()->isFullScreen(); }));

    QQuickWindow *window = session.window();
    for (int round = 0; round < 300; ++round) {
        // Without a window manager the window takes the size asked for, full screen or not.
        window->resize(round % 2 ? QSize(700, 500) : QSize(1500, 1000));
        for (int k = 1; k <= 4; ++k) {
            const QPoint at((round * 37 * k) % window->width(), (round * 53 * k) % window->height());
            QTest::mouseMove(window, at);
        }
        // Each size reaches the scene graph, and its frame-synchronous hover with it.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(
        UiSession::waitFor([&] { return controller->playing() && controller->position() > 1; }, kDeadline));
}

TEST(PlayerViewUi, LeavingTheViewInFullScreenAndOnTopRestoresTheNormalWindow)
{
    MediaFixtures media;
    UiSession session({q(media.video("Holiday.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    EXPECT_EQ(session.window()->title(), u"Holiday - KAVRO PLAYER"_s);

    session.key(Qt::Key_F);
    session.key(Qt::Key_T);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return WindowService::current()->isFullScreen() && WindowService::current()->isAlwaysOnTop(); }));

    session.key(Qt::Key_MediaStop);
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->hasMedia() && session.find(u"homeLayout"_s); }));
    EXPECT_TRUE(UiSession::waitFor([&] { return !WindowService::current()->isFullScreen(); }));
    EXPECT_FALSE(WindowService::current()->isAlwaysOnTop());
    EXPECT_EQ(session.window()->title(), u"KAVRO PLAYER"_s);
}

TEST(PlayerViewUi, AnUnplayableFileShowsTheFailureCard)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    UiSession session({q(media.corrupt("broken.mp4"))});
    ASSERT_TRUE(session.ok());
    EXPECT_TRUE(UiSession::waitFor([&] { return shown(session, u"failureCard"_s); }, kDeadline));
    EXPECT_FALSE(shown(session, u"playSymbol"_s));
}

TEST(PlayerViewUi, ASoundFileShowsTheAudioPictureUnlessItHasCoverArt)
{
    MediaFixtures media;
    const QString tone = q(media.audio("Sunrise.mp3", 20));
    const QString cover = q(media.audioWithCover("Harbour.mp3", 20, 300, 300));
    UiSession session({tone, cover});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));

    // Name order: Harbour (cover) first.
    ASSERT_EQ(controller->current(), cover);
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->player()->videoWidth() == 300; }, kDeadline));
    EXPECT_FALSE(shown(session, u"audioArt"_s));
    // The hidden picture's rings stand still: a running animation would redraw the whole window on
    // every display refresh while the cover (or a video) plays.
    QQuickItem *pulse = session.find(u"audioPulse"_s);
    ASSERT_NE(pulse, nullptr);
    const double hiddenPhase = pulse->property("phase").toDouble();
    QTest::qWait(400);
    EXPECT_EQ(pulse->property("phase").toDouble(), hiddenPhase);

    session.key(Qt::Key_N);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->current() == tone && controller->playing(); }, kDeadline));
    ASSERT_TRUE(UiSession::waitFor([&] { return shown(session, u"audioArt"_s); }, kDeadline));
    EXPECT_EQ(session.find(u"audioTitle"_s)->property("text").toString(), u"Sunrise"_s);
    EXPECT_EQ(session.find(u"audioPosition"_s)->property("text").toString(), u"2 / 2"_s);
    const double shownPhase = pulse->property("phase").toDouble();
    EXPECT_TRUE(UiSession::waitFor([&] { return pulse->property("phase").toDouble() != shownPhase; }));
    // Playing sound is not waiting for data.
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->position() > 1; }, kDeadline));
    EXPECT_FALSE(controller->player()->buffering());
    EXPECT_FALSE(shown(session, u"bufferingRing"_s));
    session.saveScreenshot(u"audio-picture"_s);
}

// Playing with the controls faded out, the window is drawn for the video's frames and nothing else:
// the seek bar and the clock behind the faded controls keep still. A clip whose picture stops after
// a second while its sound plays on shows it: the position runs, no new picture comes.
TEST(PlayerViewUi, WithTheControlsHiddenTheWindowIsDrawnOnlyForNewVideoFrames)
{
    MediaFixtures media;
    const std::filesystem::path clip = media.dir() / "short-picture.mkv";
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f",
                                        "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=30",
                                        clip.string()}),
              0);
    UiSession session({q(clip)});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && controller->position() > 1.5; },
                                   kDeadline));
    PlayerViewState *state = viewStateOf(session);
    ASSERT_NE(state, nullptr);
    state->controls()->setPointerOnControls(false);
    QQuickItem *surface = session.find(u"videoSurface"_s);
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return !shown(session, u"controlBarFade"_s) && surface->property("inPlace").toBool(); },
        kDeadline));
    QTest::qWait(500); // the page under the picture turns transparent a frame later

    std::atomic<int> swapped = 0; // counted on the render thread
    QObject::connect(session.window(), &QQuickWindow::frameSwapped, session.window(), [&] { ++swapped; },
                     Qt::DirectConnection);
    const int framesBefore = surface->property("framesRendered").toInt();
    const double positionBefore = controller->position();
    QTest::qWait(2500);
    ASSERT_GT(controller->position(), positionBefore + 1.5) << "the sound did not play on";
    EXPECT_EQ(surface->property("framesRendered").toInt(), framesBefore);
    // Slack for a frame or two already on their way when counting started (a moving clock or seek
    // bar draws one per position report: dozens here).
    EXPECT_LE(swapped.load(), 2) << "the window was drawn while nothing on it changed";
}

TEST(PlayerViewUi, TheKeyboardHelpListsTheMapInFrenchAndEnglishAndLeavesTheKeysToTheView)
{
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->position() > 0.2; }, kDeadline));

    session.key(Qt::Key_Question, Qt::ShiftModifier);
    ASSERT_NE(session.waitForItem(u"keyboardHelp"_s), nullptr);
    const auto text = [&](const QString &name) {
        QQuickItem *item = session.find(name);
        return item ? item->property("text").toString() : QString();
    };
    const auto rowText = [&](const QString &id) {
        QQuickItem *row = session.find(u"keyboardHelpRow_"_s + id);
        QQuickItem *found = row ? session.findVisibleUnder(row, [](QQuickItem *i) {
            return i->objectName() == u"keyboardHelpText"_s;
        })
                                : nullptr;
        return found ? found->property("text").toString() : QString();
    };
    EXPECT_EQ(text(u"keyboardHelpTitle"_s), u"Raccourcis clavier"_s);
    EXPECT_EQ(rowText(u"abLoop"_s), u"Boucle A-B : début, fin, arrêt"_s);
    // Every row of the map is there.
    EXPECT_NE(session.find(u"keyboardHelpRow_nextChapter"_s), nullptr);
    EXPECT_NE(session.find(u"keyboardHelpRow_keyboardHelp"_s), nullptr);
    session.saveScreenshot(u"keyboard-help-fr"_s);

    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    EXPECT_TRUE(UiSession::waitFor([&] { return text(u"keyboardHelpTitle"_s) == u"Keyboard shortcuts"_s; }));
    // The rows are made again in the new language (the old ones go at the next turn of the loop).
    EXPECT_TRUE(UiSession::waitFor([&] { return rowText(u"abLoop"_s) == u"A-B loop: start, end, off"_s; }))
        << rowText(u"abLoop"_s).toStdString();
    session.saveScreenshot(u"keyboard-help-en"_s);

    // The keys still reach the view while it shows; Escape closes it before anything else.
    const double before = controller->position();
    session.key(Qt::Key_Right);
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->position() >= before + 4.5; }, kDeadline));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"keyboardHelp"_s) == nullptr; }));
    session.key(Qt::Key_F1);
    ASSERT_NE(session.waitForItem(u"keyboardHelpClose"_s), nullptr);
    session.click(session.find(u"keyboardHelpClose"_s));
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"keyboardHelp"_s) == nullptr; }));
    EXPECT_FALSE(viewStateOf(session)->helpShown());
}

TEST(PlayerViewUi, TheHomePagesHintOpensTheKeyboardHelp)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickItem *hint = session.waitForItem(u"shortcutsHelpHint"_s, kDeadline);
    ASSERT_NE(hint, nullptr);
    // The page settles its layout after its first frame: click once the hint has come to rest in
    // the window.
    double lastY = -1;
    ASSERT_TRUE(UiSession::waitFor([&] {
        const double y = hint->mapToScene({0, 0}).y();
        const bool still = y == lastY;
        lastY = y;
        return still && y + hint->height() < session.window()->height();
    }));
    session.click(hint);
    QQuickItem *help = session.waitForItem(u"keyboardHelp"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->hasActiveFocus());
    session.saveScreenshot(u"keyboard-help-home"_s);
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"keyboardHelp"_s) == nullptr; }));
}

// Playing with the controls shown, the window is drawn once per video picture: the seek bar and the
// clock follow the position in the frames that bring the pictures, not in frames of their own (with
// sound the engine reports the position from the audio clock, out of step with the pictures). The
// picture is drawn straight into the window meanwhile, the panel's glass blurred from it.
TEST(PlayerViewUi, WithTheControlsShownTheWindowIsDrawnOncePerVideoPicture)
{
    MediaFixtures media;
    const std::filesystem::path clip = media.dir() / "with-sound.mkv";
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=30", "-f",
                                        "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=30",
                                        clip.string()}),
              0);
    UiSession session({q(clip)});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && controller->position() > 0.5; },
                                   kDeadline));
    PlayerViewState *state = viewStateOf(session);
    ASSERT_NE(state, nullptr);
    state->controls()->setPointerOnControls(true); // the controls stay without the pointer moving
    state->controls()->poke();
    QQuickItem *surface = session.find(u"videoSurface"_s);
    QQuickItem *fade = session.find(u"controlBarFade"_s);
    ASSERT_TRUE(surface && fade);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return fade->isVisible() && fade->opacity() == 1 && surface->property("inPlace").toBool(); },
        kDeadline));

    std::atomic<int> swapped = 0; // counted on the render thread
    QObject::connect(session.window(), &QQuickWindow::frameSwapped, session.window(), [&] { ++swapped; },
                     Qt::DirectConnection);
    const int picturesBefore = surface->property("framesRendered").toInt();
    const double positionBefore = controller->position();
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return surface->property("framesRendered").toInt() >= picturesBefore + 50; }, kDeadline));
    const int pictures = surface->property("framesRendered").toInt() - picturesBefore;
    EXPECT_GT(controller->position(), positionBefore + 1.5) << "the clip did not play on";
    // Slack for a frame already on its way when counting started, and for the last picture's report.
    EXPECT_LE(swapped.load(), pictures + 3) << pictures << " pictures";
}

// A name with an emoji: the title bar draws the emoji in colour (the toolkit falls back to the
// colour emoji font the program depends on), not a box.
TEST(PlayerViewUi, ATitleWithAnEmojiDrawsItInColour)
{
    MediaFixtures media;
    UiSession session({q(media.video("Pomme \xF0\x9F\x8D\x8E.mkv", 30))}); // U+1F34E, a red apple
    ASSERT_TRUE(session.ok());
    QQuickItem *title = session.waitForItem(u"titleText"_s);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return title->property("text").toString().endsWith(u"\U0001F34E"_s); }, kDeadline));
    controllerOf(session)->player()->pause(); // the title bar stays shown
    // Red pixels where the title is drawn: the apple in colour (text is white, the bar grey).
    const auto redPixels = [&] {
        const QImage image = session.grab();
        const qreal ratio = image.devicePixelRatio();
        // Only where the text is drawn (it is centred): the picture shows through the bar elsewhere.
        const double drawn = title->property("contentWidth").toDouble();
        const QRect area =
            title->mapRectToScene(QRectF((title->width() - drawn) / 2, 0, drawn, title->height())).toRect();
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(QPoint(x, y) * ratio);
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                    ++red;
            }
        return red;
    };
    EXPECT_TRUE(UiSession::waitFor([&] { return redPixels() > 20; }, kDeadline)) << redPixels();
    session.saveScreenshot(u"title-with-emoji"_s);
}

// Back on the home screen the engine is let go, its caches and pictures with it (hundreds of MB after
// a 4K clip), and the next item plays, picture and all, in a new one.
TEST(PlayerViewUi, GoingHomeLetsTheEngineGoAndTheNextItemShowsItsPicture)
{
    MediaFixtures media;
    const QString clip = q(media.video("long.mkv", 30));
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && controller->position() > 0.3; }, kDeadline));
    auto *player = qobject_cast<MediaPlayer *>(controller->player());
    ASSERT_TRUE(player && player->isValid());

    session.key(Qt::Key_MediaStop);
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->hasMedia() && !session.find(u"playerView"_s); },
                                   kDeadline));
    EXPECT_FALSE(player->isValid());

    controller->openAll({clip});
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing() && player->isValid(); }, kDeadline));
    QQuickItem *surface = session.waitForItem(u"videoSurface"_s, kDeadline);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(UiSession::waitFor([&] { return surface->property("framesRendered").toInt() > 5; }, kDeadline));
}
