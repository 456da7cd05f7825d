// The control bar and the seek bar in the real window with the real controller and libmpv, under
// Xvfb: seeking by click and drag, the next button's rule, the track menus, and the controls kept
// while a menu is open.
#include "colour_clock_clip.h"
#include "controls_visibility.h"
#include "media_fixtures.h"
#include "player_controller.h"
#include "player_view_state.h"
#include "qt_path.h"
#include "scripted_dialogs.h"
#include "settings.h"
#include "shell_state.h"
#include "theme_colors.h"
#include "ui_session.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDeadline = 20000; // ms: a cold shader cache and a loaded machine are slow

PlayerController *controllerOf(const UiSession &session)
{
    ShellState *shell = session.shell();
    return shell ? shell->controller() : nullptr;
}

QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// A row of one of the bar's menus (every menu names its rows the same way).
QQuickItem *menuRow(const UiSession &session, const QString &menu, int index)
{
    QObject *holder = session.findObject(menu);
    auto *popup = holder ? holder->property("menu").value<QObject *>() : nullptr;
    auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    return findIn(content, u"menuRow_"_s + QString::number(index));
}

bool menuOpen(const UiSession &session, const QString &menu)
{
    QObject *holder = session.findObject(menu);
    auto *popup = holder ? holder->property("menu").value<QObject *>() : nullptr;
    return popup && popup->property("opened").toBool();
}

QString rowText(QQuickItem *row)
{
    return row ? row->property("text").toString() : QString();
}

// The bar shows once the player runs and the pointer moves over the picture.
bool showBar(const UiSession &session)
{
    QQuickItem *area = session.find(u"pictureArea"_s);
    if (!area)
        return false;
    // A move to where the pointer already is wakes nothing, and on a loaded machine the bar may
    // fade out again before the check: keep nudging the pointer until the bar is fully shown.
    int nudge = 0;
    return UiSession::waitFor(
        [&] {
            const double dx = (nudge++ % 2 == 0) ? -6 : 6;
            session.hover(area, {area->width() / 2 + dx, area->height() / 2});
            QQuickItem *bar = session.find(u"controlBarFade"_s);
            return bar && bar->isVisible() && bar->opacity() == 1;
        },
        kDeadline);
}

// Reads points of the window from every frame as it is drawn: on the render thread, once the frame
// is drawn (external commands carry out what the scene graph has recorded, so its pixels can be
// read). Points are in scene coordinates; each frame gives one colour per point. The points may be
// named anew for each frame while the scene graph synchronises (the UI thread waiting, so `where`
// may read items), with a tag the frame keeps.
class FrameReader
{
public:
    struct Probe {
        std::vector<QPointF> points;
        bool tag = false;
    };

    FrameReader(QQuickWindow *window, const std::vector<QPointF> &points)
        : FrameReader(window, [points] { return Probe{points}; })
    {
    }
    FrameReader(QQuickWindow *window, std::function<Probe()> where) : m_window(window)
    {
        m_synced = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [this, where] { name(where()); },
            Qt::DirectConnection);
        m_reading = QObject::connect(window, &QQuickWindow::afterRendering, window, [this] { read(); },
                                     Qt::DirectConnection);
    }
    ~FrameReader() { stop(); }
    FrameReader(const FrameReader &) = delete;
    FrameReader &operator=(const FrameReader &) = delete;

    void stop()
    {
        QObject::disconnect(m_synced);
        QObject::disconnect(m_reading);
    }
    std::vector<std::vector<QRgb>> frames() const
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }
    // Each frame's tag, in the order of frames().
    std::vector<bool> tags() const
    {
        std::lock_guard guard(m_lock);
        return m_tags;
    }
    size_t count() const
    {
        std::lock_guard guard(m_lock);
        return m_frames.size();
    }

private:
    void name(const Probe &probe)
    {
        const qreal dpr = m_window->effectiveDevicePixelRatio();
        std::vector<QPoint> pixels;
        for (const QPointF &scene : probe.points) // rows counted from the bottom
            pixels.emplace_back(qRound(scene.x() * dpr), qRound((m_window->height() - scene.y()) * dpr) - 1);
        std::lock_guard guard(m_lock);
        m_pixels = std::move(pixels);
        m_tag = probe.tag;
    }

    void read()
    {
        std::vector<QPoint> pixels;
        bool tag = false;
        {
            std::lock_guard guard(m_lock);
            pixels = m_pixels;
            tag = m_tag;
        }
        if (pixels.empty()) // started between a frame's synchronisation and its drawing
            return;
        m_window->beginExternalCommands();
        QOpenGLContext *context = QOpenGLContext::currentContext();
        QOpenGLFunctions *gl = context->functions();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
        std::vector<QRgb> frame;
        for (const QPoint &at : pixels) {
            uchar p[4] = {};
            gl->glReadPixels(at.x(), at.y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
            frame.push_back(qRgb(p[0], p[1], p[2]));
        }
        m_window->endExternalCommands();
        std::lock_guard guard(m_lock);
        m_frames.push_back(std::move(frame));
        m_tags.push_back(tag);
    }

    QQuickWindow *m_window;
    mutable std::mutex m_lock;
    std::vector<QPoint> m_pixels;
    bool m_tag = false;
    std::vector<std::vector<QRgb>> m_frames;
    std::vector<bool> m_tags;
    QMetaObject::Connection m_synced, m_reading;
};

// Waits for playback, shows the bar and keeps it without the pointer moving: the view's state, or
// null when any of that failed.
PlayerViewState *playWithTheBarKept(const UiSession &session)
{
    PlayerController *controller = controllerOf(session);
    if (!controller || !UiSession::waitFor([&] { return controller->playing(); }, kDeadline) || !showBar(session))
        return nullptr;
    auto *state = qobject_cast<PlayerViewState *>(session.findObject(u"playerViewState"_s));
    if (state)
        state->controls()->setPointerOnControls(true);
    return state;
}

} // namespace

TEST(ControlBarUi, ClickingTheSeekBarsMiddleSeeksToHalfAndDraggingPastTheEndSeeksToTheEnd)
{
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        UiSession::waitFor([&] { return controller->playing() && controller->duration() > 29; }, kDeadline));
    ASSERT_TRUE(showBar(session));
    QQuickItem *area = session.waitForItem(u"seekArea"_s);
    ASSERT_NE(area, nullptr);

    // Paused near the start: only the click can bring the position to the middle.
    controller->player()->pause();
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->playing(); }));
    ASSERT_LT(controller->position(), 10);
    session.click(area);
    ASSERT_TRUE(UiSession::waitFor([&] { return std::abs(controller->position() - 15) < 0.5; }, kDeadline))
        << controller->position();

    // Press a quarter in, drag beyond the right end, release there: one seek, to the very end.
    const QPointF quarter = area->mapToScene({area->width() / 4, area->height() / 2});
    // Past the bar's right end, still inside the window.
    const QPointF beyond(session.window()->width() - 2, quarter.y());
    ASSERT_GT(beyond.x(), area->mapToScene({area->width(), 0}).x());
    QTest::mousePress(session.window(), Qt::LeftButton, {}, quarter.toPoint());
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(session.window(), (quarter + (beyond - quarter) * step / 8.0).toPoint());
    QObject *seek = session.findObject(u"seekBarState"_s);
    ASSERT_NE(seek, nullptr);
    // While the drag lasts only the drawing follows: held at the end, nothing sought yet.
    EXPECT_TRUE(UiSession::waitFor([&] {
        return seek->property("dragging").toBool() && seek->property("played").toDouble() == 1.0;
    })) << seek->property("played").toDouble();
    EXPECT_LT(controller->position(), 20);
    QTest::mouseRelease(session.window(), Qt::LeftButton, {}, beyond.toPoint());
    EXPECT_TRUE(UiSession::waitFor([&] { return controller->position() >= controller->duration() - 0.05; },
                                   kDeadline))
        << controller->position() << " of " << controller->duration();
    session.saveScreenshot(u"control-bar-seeked-to-end"_s);
}

// The clip's colour tells its time: the bubble's picture, read back from the window, shows the key
// frame at or before the hovered time, then that very moment once the pointer rests; it goes with
// the pointer.
TEST(ControlBarUi, HoveringTheSeekBarShowsTheHoveredMomentInTheBubble)
{
    MediaFixtures media;
    UiSession session({q(ColourClockClip(media, "clock.mp4"))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        UiSession::waitFor([&] { return controller->playing() && controller->duration() > 9; }, kDeadline));
    controller->player()->pause();
    ASSERT_TRUE(showBar(session));
    QQuickItem *area = session.waitForItem(u"seekArea"_s);
    // Shown only under the pointer.
    QQuickItem *picture = session.find(u"seekPreview"_s);
    QQuickItem *bubble = session.find(u"seekBubble"_s);
    QQuickItem *time = session.find(u"seekBubbleText"_s);
    ASSERT_TRUE(area && picture && bubble && time);

    const auto shownFrame = [&] {
        if (!picture->isVisible())
            return -1;
        const qreal ratio = session.window()->devicePixelRatio();
        const QRectF rect = picture->mapRectToScene(picture->boundingRect());
        return ColourClockFrame(
            session.grab().copy(QRectF(rect.topLeft() * ratio, rect.size() * ratio).toRect()));
    };
    const double x = area->width() * 0.75;
    const int hovered =
        int(std::floor(std::floor(controller->duration() * 1000 * 0.75) * kColourClockFps / 1000));
    session.hover(area, {x - 3, area->height() / 2});
    session.hover(area, {x, area->height() / 2});
    ASSERT_TRUE(UiSession::waitFor([&] { return shownFrame() == 150 || shownFrame() == hovered; }, kDeadline))
        << shownFrame();
    ASSERT_TRUE(UiSession::waitFor([&] { return shownFrame() == hovered; }, kDeadline)) << shownFrame();
    EXPECT_EQ(time->property("text").toString(), u"0:07"_s);
    const QRectF pictureRect = picture->mapRectToScene(picture->boundingRect());
    const QRectF timeRect = time->mapRectToScene(time->boundingRect());
    const QRectF bubbleRect = bubble->mapRectToScene(bubble->boundingRect());
    const QRectF barRect = area->mapRectToScene(area->boundingRect());
    EXPECT_DOUBLE_EQ(pictureRect.width(), 160);
    EXPECT_LE(pictureRect.bottom(), timeRect.top()) << "the picture sits above the time";
    EXPECT_GE(bubbleRect.left(), barRect.left());
    EXPECT_LE(bubbleRect.right(), barRect.right());

    // At the right end the bubble stays inside the bar.
    session.hover(area, {area->width() - 1, area->height() / 2});
    ASSERT_TRUE(UiSession::waitFor([&] { return shownFrame() >= 200; }, kDeadline)) << shownFrame();
    EXPECT_LE(bubble->mapRectToScene(bubble->boundingRect()).right(), barRect.right());

    session.hover(session.find(u"pictureArea"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return !bubble->isVisible() && !picture->isVisible(); }, kDeadline));
}

TEST(ControlBarUi, WithOneItemAndRepeatOffTheNextButtonIsDisabled)
{
    MediaFixtures media;
    UiSession session({q(media.video("only.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(showBar(session));
    QQuickItem *next = session.waitForItem(u"nextButton"_s);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled());
    const QString before = controller->current();
    session.click(next);
    EXPECT_EQ(controller->current(), before);
    EXPECT_TRUE(controller->hasMedia());
}

// The frosted panel blurs the part of the picture that lies under it, also after the window (and so
// the picture) has changed size or the queue panel has taken the window's right side: a stale region
// blurs nothing, leaving the panel see-through.
TEST(ControlBarUi, TheFrostedPanelBlursWhatLiesUnderItAfterAResize)
{
    MediaFixtures media;
    UiSession session({q(media.video("frost.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(showBar(session));
    QQuickItem *surface = session.find(u"videoSurface"_s);
    QQuickItem *panel = session.find(u"controlPanel"_s);
    QQuickItem *backdrop = session.find(u"controlBackdrop"_s);
    ASSERT_TRUE(surface && panel && backdrop);
    // The surface blurs the panel's strip itself: the picture is still drawn straight into the window.
    EXPECT_TRUE(UiSession::waitFor([&] { return surface->property("inPlace").toBool(); }, kDeadline));

    const auto underPanel = [&] {
        return panel->mapRectToItem(surface, QRectF(0, 0, panel->width(), panel->height()));
    };
    const auto followsPanel = [&] {
        const QRectF source = backdrop->property("sourceRect").toRectF();
        const QRectF want = underPanel();
        return !want.isEmpty() && qAbs(source.x() - want.x()) < 0.5 && qAbs(source.y() - want.y()) < 0.5 &&
               qAbs(source.width() - want.width()) < 0.5 && qAbs(source.height() - want.height()) < 0.5;
    };
    EXPECT_TRUE(UiSession::waitFor(followsPanel)) << backdrop->property("sourceRect").toRectF().y();
    for (const QSize size : {QSize(1280, 720), QSize(900, 560), QSize(1500, 900)}) {
        const qreal before = underPanel().y();
        session.window()->resize(size);
        ASSERT_TRUE(UiSession::waitFor([&] { return underPanel().y() != before; })) << size.width();
        EXPECT_TRUE(UiSession::waitFor(followsPanel))
            << size.width() << ": " << backdrop->property("sourceRect").toRectF().y() << " against "
            << underPanel().y();
    }
    // The queue panel narrows the picture, which then goes through the surface's texture.
    const qreal wide = underPanel().width();
    controller->toggleQueue(true);
    ASSERT_TRUE(UiSession::waitFor([&] { return underPanel().width() < wide - 300; }, kDeadline));
    EXPECT_TRUE(UiSession::waitFor([&] { return !surface->property("inPlace").toBool(); }));
    EXPECT_TRUE(UiSession::waitFor(followsPanel)) << backdrop->property("sourceRect").toRectF().width();
    controller->toggleQueue(false);
    EXPECT_TRUE(UiSession::waitFor([&] { return surface->property("inPlace").toBool(); }, kDeadline));

    // Nothing is blurred while the controls are faded out, and the blur comes back with them.
    auto *state = qobject_cast<PlayerViewState *>(session.findObject(u"playerViewState"_s));
    ASSERT_NE(state, nullptr);
    state->controls()->setPointerOnControls(false);
    EXPECT_TRUE(UiSession::waitFor([&] { return !session.find(u"controlBarFade"_s)->isVisible(); }, kDeadline));
    EXPECT_TRUE(UiSession::waitFor([&] { return backdrop->property("sourceRect").toRectF().isEmpty(); }));
    EXPECT_TRUE(surface->property("inPlace").toBool());
    ASSERT_TRUE(showBar(session));
    EXPECT_TRUE(UiSession::waitFor(followsPanel));
}

namespace {

// Reads frames while the red and blue picture changes 8 times, in place (the queue panel closed) or
// through the surface's texture (open): the glass must have the picture's colour in every frame.
void expectGlassOfTheSameFrame(UiSession &session, bool inPlace)
{
    SCOPED_TRACE(inPlace ? "drawn in place" : "drawn through the texture");
    PlayerController *controller = controllerOf(session);
    QQuickItem *surface = session.find(u"videoSurface"_s);
    QQuickItem *panel = session.find(u"controlPanel"_s);
    const auto colour = [](QRgb c) { return qRed(c) > qBlue(c) + 40 ? 'r' : qBlue(c) > qRed(c) + 40 ? 'b' : '?'; };
    controller->toggleQueue(!inPlace);
    QQuickItem *slot = session.find(u"queueSlot"_s);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return slot->width() == (inPlace ? 0 : 330) && surface->property("inPlace").toBool() == inPlace; },
        kDeadline));
    // A point of the picture well above the bar, and one of the glass in the panel's top margin,
    // where no control lies over it (the bottom one lies over the black bar below a picture
    // narrowed by the queue panel).
    FrameReader reader(session.window(), [&] {
        return FrameReader::Probe{{surface->mapToScene({surface->width() / 2, surface->height() / 3}),
                                   panel->mapToScene({panel->width() / 2, 3})}};
    });
    const auto pictureChanges = [&] {
        const auto frames = reader.frames();
        int changes = 0;
        for (size_t i = 1; i < frames.size(); ++i)
            changes += colour(frames[i][0]) != colour(frames[i - 1][0]);
        return changes;
    };
    EXPECT_TRUE(UiSession::waitFor([&] { return pictureChanges() >= 8; }, kDeadline));
    reader.stop();

    std::string seen;
    int stale = 0;
    for (const std::vector<QRgb> &frame : reader.frames()) {
        const char picture = colour(frame[0]), glass = colour(frame[1]);
        seen += {picture, glass, ' '};
        stale += picture != '?' && glass != picture;
    }
    EXPECT_EQ(stale, 0) << "picture and glass of each frame: " << seen;
}

} // namespace

// The frosted panel blurs the picture of the frame it is drawn in: each window frame is read back as
// it is drawn, while a clip turns from red to blue and back every half second, and the glass under
// the panel always has the colour of the picture above it. Both ways the picture is drawn: straight
// into the window, and through the surface's texture while the queue panel narrows the picture.
// (The blur used to learn of a new picture only once that had been drawn: the first frame of every
// picture showed the blur of the one before.)
TEST(ControlBarUi, TheFrostedPanelBlursThePictureOfTheSameFrame)
{
    MediaFixtures media;
    const std::filesystem::path clip = media.dir() / "red_blue.mkv";
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i",
                                        "color=c=black:s=320x240:r=25:d=30,format=gbrp,"
                                        "geq=r='255*lt(mod(T\\,1)\\,0.5)':g='0':b='255*gte(mod(T\\,1)\\,0.5)'",
                                        "-c:v", "mpeg4", "-q:v", "5", "-pix_fmt", "yuv420p", clip.string()}),
              0);
    // The glass is blurred by the processor on this software renderer, by two render passes on
    // graphics hardware: both ways are read.
    for (const char *way : {"processor", "passes"}) {
        SCOPED_TRACE(way);
        qputenv("KAVRO_PICTURE_BLUR", way);
        UiSession session({q(clip)});
        ASSERT_TRUE(session.ok());
        ASSERT_NE(playWithTheBarKept(session), nullptr);
        QQuickItem *surface = session.find(u"videoSurface"_s);
        QQuickItem *panel = session.find(u"controlPanel"_s);
        ASSERT_TRUE(surface && panel);
        ASSERT_TRUE(
            UiSession::waitFor([&] { return surface->property("framesRendered").toInt() > 10; }, kDeadline));
        for (const bool inPlace : {true, false})
            expectGlassOfTheSameFrame(session, inPlace);
    }
    qunsetenv("KAVRO_PICTURE_BLUR");
}

// The controls shown and hidden 20 times while a clip plays, with the queue panel opened and closed
// between them, so the picture also changes hands between the window and the surface's texture:
// every window frame shows the current picture, never a black one, never one older than the frame
// before, and while the controls show in full, the glass under the panel is the picture blurred, never
// black. The clip counts its frames in binary on its upper half (eleven bars, bit 0 on the left, then
// a bar that is always white); its lower half is an even light grey.
TEST(ControlBarUi, ShowingAndHidingTheControlsNeverShowsABlackOrStaleFrame)
{
    MediaFixtures media;
    const std::filesystem::path clip = media.dir() / "counter.mkv";
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i",
                                        "color=c=black:s=384x288:r=25:d=60,format=gray,"
                                        "geq=lum='if(lt(Y\\,144)\\,if(gte(X\\,352)\\,255\\,"
                                        "255*mod(floor(N/pow(2\\,floor(X/32)))\\,2))\\,200)'",
                                        "-c:v", "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", clip.string()}),
              0);
    UiSession session({q(clip)});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    // The controls are kept wanted, so their binding never switches the fade back.
    ASSERT_NE(playWithTheBarKept(session), nullptr);
    QQuickItem *surface = session.find(u"videoSurface"_s);
    QQuickItem *panel = session.find(u"controlPanel"_s);
    QQuickItem *fade = session.find(u"controlBarFade"_s);
    QQuickItem *slot = session.find(u"queueSlot"_s);
    ASSERT_TRUE(surface && panel && fade && slot);

    // Read while the scene graph synchronises: the picture's place in the surface (fitted, centred),
    // each bar's centre on the row a quarter down the picture, the glass in the panel's top margin,
    // and whether the controls show in full.
    FrameReader reader(session.window(), [&] {
        const qreal scale = std::min(surface->width() / 384, surface->height() / 288);
        const QPointF origin((surface->width() - 384 * scale) / 2, (surface->height() - 288 * scale) / 2);
        FrameReader::Probe probe;
        for (int bar = 0; bar < 12; ++bar)
            probe.points.push_back(surface->mapToScene(origin + QPointF((bar * 32 + 16) * scale, 72 * scale)));
        probe.points.push_back(panel->mapToScene({panel->width() / 2, 3}));
        probe.tag = fade->isVisible() && fade->opacity() == 1;
        return probe;
    });
    // The fade is switched directly: the idle delay (2.5 s) would make 20 rounds last a minute.
    const auto toggle = [&](bool shown) {
        fade->setProperty("shown", shown);
        return UiSession::waitFor([&] { return shown ? fade->opacity() == 1 : !fade->isVisible(); }, kDeadline);
    };
    for (int round = 0; round < 20; ++round) {
        if (round % 5 == 2)
            controller->toggleQueue(!controller->showQueue());
        ASSERT_TRUE(toggle(false)) << round;
        ASSERT_TRUE(toggle(true)) << round;
    }
    controller->toggleQueue(false);
    ASSERT_TRUE(UiSession::waitFor([&] { return slot->width() == 0; }, kDeadline));
    reader.stop();

    const auto frames = reader.frames();
    const std::vector<bool> shownInFull = reader.tags();
    ASSERT_GT(frames.size(), 40u);
    int last = -1, black = 0, older = 0, darkGlass = 0;
    std::string seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::vector<QRgb> &pixel = frames[i];
        if (qGray(pixel[11]) < 160) { // the white bar is missing: not the picture
            ++black;
            seen += "black ";
            continue;
        }
        int number = 0;
        for (int bit = 0; bit < 11; ++bit)
            number |= (qGray(pixel[bit]) > 128 ? 1 : 0) << bit;
        older += number < last;
        seen += std::to_string(number) + ' ';
        last = std::max(last, number);
        // Over light grey, the glass of controls shown in full is a mid grey.
        darkGlass += shownInFull[i] && qGray(pixel[12]) < 60;
    }
    EXPECT_EQ(black, 0) << seen;
    EXPECT_EQ(older, 0) << seen;
    EXPECT_EQ(darkGlass, 0) << seen;
}

// A pop-up over a playing video leaves the picture its own colour: a tooltip, a notice, the speed menu
// and the audio menu in turn, each read back from the window in the frames drawn while it shows.
// (libmpv's passes used to inherit the scene graph's blending from the frame before: after a pop-up's
// text, the whole picture came out darkened and tinted for as long as the pop-up showed.)
TEST(ControlBarUi, APopUpLeavesThePictureItsColour)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    const std::filesystem::path clip = media.dir() / "bright.mkv";
    // A bright, saturated colour (224, 176, 64) shows a darkening and a tint alike; two audio tracks
    // give the audio menu.
    ASSERT_EQ(MediaFixtures::runFfmpeg({"-f", "lavfi", "-i", "color=c=0xE0B040:s=320x240:r=25:d=60", "-f",
                                        "lavfi", "-i", "sine=frequency=440:duration=60", "-f", "lavfi", "-i",
                                        "sine=frequency=660:duration=60", "-map", "0", "-map", "1", "-map",
                                        "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                        "-c:a", "aac", "-shortest", clip.string()}),
              0);
    UiSession session({q(clip)});
    ASSERT_TRUE(session.ok());
    ASSERT_NE(playWithTheBarKept(session), nullptr);
    QQuickItem *surface = session.find(u"videoSurface"_s);
    ASSERT_NE(surface, nullptr);

    // A point of the picture on the left, away from every pop-up (they open at the bottom and on
    // the right), read from each frame as it is drawn.
    FrameReader reader(session.window(), {surface->mapToScene({surface->width() / 5, surface->height() * 0.4})});
    // The colour of a frame drawn after `pictures` more video pictures, once the pop-up shows.
    const auto pictureAfterNewPictures = [&](int pictures) {
        const int drawn = surface->property("framesRendered").toInt();
        const size_t seen = reader.count();
        EXPECT_TRUE(UiSession::waitFor(
            [&] { return surface->property("framesRendered").toInt() >= drawn + pictures && reader.count() > seen + 1; },
            kDeadline));
        return reader.frames().back()[0];
    };
    const auto near = [](QRgb c) {
        // Within 8 of 255 on each channel of the clip's colour (its trip through YUV costs a few).
        return qAbs(qRed(c) - 224) <= 8 && qAbs(qGreen(c) - 176) <= 8 && qAbs(qBlue(c) - 64) <= 8;
    };
    const auto text = [](QRgb c) {
        return QString::asprintf("(%d, %d, %d)", qRed(c), qGreen(c), qBlue(c)).toStdString();
    };
    const QRgb plain = pictureAfterNewPictures(3);
    ASSERT_TRUE(near(plain)) << "without a pop-up: " << text(plain);

    // A tooltip: the full-screen button's.
    QQuickItem *fullScreen = session.waitForItem(u"fullScreenButton"_s);
    ASSERT_NE(fullScreen, nullptr);
    const QString tip = fullScreen->property("tip").toString();
    session.hover(fullScreen);
    ASSERT_TRUE(UiSession::waitFor(
        [&] {
            return session.findVisible([&](QQuickItem *item) {
                return item != fullScreen && item->property("text").toString() == tip &&
                       QString::fromLatin1(item->metaObject()->className()).contains("Text");
            }) != nullptr;
        },
        kDeadline));
    QRgb seen = pictureAfterNewPictures(3);
    EXPECT_TRUE(near(seen)) << "with a tooltip: " << text(seen);

    // A notice.
    session.shell()->showToast(u"A notice over the picture"_s);
    ASSERT_NE(session.waitForItem(u"toast"_s, kDeadline), nullptr);
    seen = pictureAfterNewPictures(3);
    EXPECT_TRUE(near(seen)) << "with a notice: " << text(seen);

    // The speed menu, then the audio menu.
    for (const auto &[button, menu] : {std::pair{u"speedPill"_s, u"speedMenu"_s},
                                       std::pair{u"audioButton"_s, u"audioMenu"_s}}) {
        QQuickItem *opener = session.waitForItem(button, kDeadline);
        ASSERT_NE(opener, nullptr) << button.toStdString();
        session.click(opener);
        ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, menu); })) << menu.toStdString();
        seen = pictureAfterNewPictures(3);
        EXPECT_TRUE(near(seen)) << "with the " << menu.toStdString() << ": " << text(seen);
        session.saveScreenshot(u"picture-under-"_s + menu);
        QObject *popup = session.findObject(menu)->property("menu").value<QObject *>();
        QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, menu); }));
    }
}

TEST(ControlBarUi, TwoUntitledAudioTracksGiveTheAudioMenuAndChoosingOneSwitches)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    UiSession session(
        {q(media.video(MediaFixtures::Video{.name = "two.mkv", .seconds = 30, .audioTracks = 2}))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(showBar(session));
    QQuickItem *audio = session.waitForItem(u"audioButton"_s, kDeadline);
    ASSERT_NE(audio, nullptr);

    session.click(audio);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"audioMenu"_s); }));
    EXPECT_EQ(rowText(menuRow(session, u"audioMenu"_s, 0)), u"Track 1"_s);
    EXPECT_EQ(rowText(menuRow(session, u"audioMenu"_s, 1)), u"Track 2"_s);
    // Then the sound's delay.
    EXPECT_EQ(rowText(menuRow(session, u"audioMenu"_s, 2)), u"Sound earlier (Shift+Z)"_s);
    EXPECT_EQ(rowText(menuRow(session, u"audioMenu"_s, 4)), u"No delay"_s);
    EXPECT_EQ(menuRow(session, u"audioMenu"_s, 5), nullptr);
    session.saveScreenshot(u"control-bar-audio-menu"_s);

    session.click(menuRow(session, u"audioMenu"_s, 1));
    EXPECT_TRUE(
        UiSession::waitFor([&] { return controller->player()->audioTrackId() == u"2"_s; }, kDeadline));
    EXPECT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"audioMenu"_s); }));
    // The keyboard is the view's again.
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"playerView"_s)->hasActiveFocus(); }));
    session.click(audio);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"audioMenu"_s); }));
    EXPECT_TRUE(menuRow(session, u"audioMenu"_s, 1)->property("ticked").toBool());
    EXPECT_FALSE(menuRow(session, u"audioMenu"_s, 0)->property("ticked").toBool());
}

TEST(ControlBarUi, SubtitlesOffAndAnAddedFileIsTickedOnceThePlayerReportsIt)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    const QString clip = q(media.video("film.mkv", 30));
    media.subtitle("film.srt", 30); // the sidecar: subtitles on from the start
    const QString extra = q(media.subtitle("extra/other.srt", 30));
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    ScriptedDialogs dialogs;
    dialogs.files.push_back({extra});
    session.shell()->setDialogs(&dialogs);
    PlayerController *controller = controllerOf(session);
    MediaPlayerBase *player = controller->player();
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return controller->playing() && player->subtitleTrackId() == u"1"_s; }, kDeadline));
    ASSERT_TRUE(showBar(session));
    QQuickItem *subtitles = session.waitForItem(u"subtitleButton"_s);

    session.click(subtitles);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"subtitleMenu"_s); }));
    EXPECT_EQ(rowText(menuRow(session, u"subtitleMenu"_s, 0)), u"Off"_s);
    EXPECT_TRUE(menuRow(session, u"subtitleMenu"_s, 1)->property("ticked").toBool());
    EXPECT_EQ(rowText(menuRow(session, u"subtitleMenu"_s, 2)), u"Add a subtitle file…"_s);
    session.saveScreenshot(u"control-bar-subtitle-menu"_s);
    session.click(menuRow(session, u"subtitleMenu"_s, 0));
    ASSERT_TRUE(UiSession::waitFor([&] { return player->subtitleTrackId() == u"no"_s; }, kDeadline));
    EXPECT_TRUE(UiSession::waitFor([&] { return player->subtitleText().isEmpty(); }, kDeadline));

    ASSERT_TRUE(showBar(session));
    session.click(subtitles);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"subtitleMenu"_s); }));
    session.click(menuRow(session, u"subtitleMenu"_s, 2));
    ASSERT_TRUE(UiSession::waitFor([&] { return player->subtitleTrackId() == u"2"_s; }, kDeadline));
    EXPECT_EQ(dialogs.openCalls.size(), 1);
    ASSERT_TRUE(showBar(session));
    session.click(subtitles);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"subtitleMenu"_s); }));
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return menuRow(session, u"subtitleMenu"_s, 2)->property("ticked").toBool(); }, kDeadline));
    EXPECT_FALSE(menuRow(session, u"subtitleMenu"_s, 0)->property("ticked").toBool());
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"subtitleMenu"_s); }));
}

TEST(ControlBarUi, AnOpenMenuKeepsTheControlsPastTheIdleDelay)
{
    MediaFixtures media;
    UiSession session({q(media.video("long.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(showBar(session));
    auto *state = qobject_cast<PlayerViewState *>(session.findObject(u"playerViewState"_s));
    ASSERT_NE(state, nullptr);

    session.click(session.waitForItem(u"speedPill"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"speedMenu"_s); }));
    // Move the pointer off the bar, onto the menu: only the open menu keeps the controls.
    session.hover(menuRow(session, u"speedMenu"_s, 0));
    state->controls()->setPointerOnControls(false);
    EXPECT_FALSE(UiSession::waitFor([&] { return !state->controls()->visible(); }, 3500));
    EXPECT_TRUE(state->controls()->menuOpen());
    session.saveScreenshot(u"control-bar-speed-menu"_s);

    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"speedMenu"_s); }));
    EXPECT_FALSE(state->controls()->menuOpen());
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"playerView"_s)->hasActiveFocus(); }));
    EXPECT_TRUE(controller->playing());
}

// Down to the smallest window, with the queue panel open or closed and in both languages, every
// control of the title bar and of the control row is on screen inside its bar, clear of the others,
// or (for the row) in the overflow menu; the caption buttons stay in the window's top right corner.
TEST(ControlBarUi, EveryControlStaysReachableInANarrowWindowWithTheQueueOpenOrClosed)
{
    MediaFixtures media;
    UiSession session({q(media.video("narrow.mkv", 30)), q(media.video("second.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    controller->player()->pause(); // the controls stay shown
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->playing(); }));
    QQuickItem *panel = session.waitForItem(u"controlPanel"_s);
    QQuickItem *titleBar = session.find(u"titleBar"_s);
    ASSERT_TRUE(panel && titleBar);

    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const auto visibleNamed = [&](const QString &name) {
        return session.findVisible([&](QQuickItem *item) { return item->objectName() == name; });
    };
    const QStringList rowControls = {u"previousButton"_s, u"playButton"_s,    u"nextButton"_s,   u"backButton"_s,
                                     u"forwardButton"_s,  u"muteButton"_s,    u"volumeSlider"_s, u"speedMenu"_s,
                                     u"subtitleMenu"_s,   u"snapshotButton"_s, u"fitButton"_s,    u"onTopButton"_s,
                                     u"queueButton"_s,    u"fullScreenButton"_s};
    const QStringList barControls = {u"titleLogo"_s, u"langChip_fr"_s, u"langChip_en"_s, u"accentChip"_s,
                                     u"modeChip"_s,  u"settingsChip"_s, u"homeChip"_s,    u"openButton"_s};

    const auto check = [&](const std::string &where) {
        // The caption buttons: the close button's top right is the window's.
        QQuickItem *close = visibleNamed(u"captionClose"_s);
        ASSERT_NE(close, nullptr) << where;
        EXPECT_NEAR(sceneRect(close).right(), session.window()->width(), 0.5) << where;
        EXPECT_NEAR(sceneRect(close).top(), 0, 0.5) << where;

        const QRectF panelRect = sceneRect(panel);
        std::vector<std::pair<QString, QRectF>> shown;
        bool overflowed = false;
        for (const QString &name : rowControls) {
            QQuickItem *item = session.find(name);
            ASSERT_NE(item, nullptr) << where << " " << name.toStdString();
            if (item->isVisible()) {
                const QRectF rect = sceneRect(item);
                EXPECT_TRUE(panelRect.contains(rect)) << where << " " << name.toStdString() << " lies outside the panel";
                shown.emplace_back(name, rect);
            } else {
                EXPECT_TRUE(item->property("overflowed").toBool()) << where << " " << name.toStdString() << " is gone";
                overflowed = true;
            }
        }
        QQuickItem *more = session.find(u"overflowButton"_s);
        ASSERT_NE(more, nullptr) << where;
        EXPECT_EQ(more->isVisible(), overflowed) << where;
        if (more->isVisible()) {
            EXPECT_TRUE(panelRect.contains(sceneRect(more))) << where;
            shown.emplace_back(u"overflowButton"_s, sceneRect(more));
        }
        QQuickItem *time = session.find(u"timeText"_s);
        EXPECT_GE(time->width(), 30) << where << ": the time has no room";
        shown.emplace_back(u"timeText"_s, sceneRect(time));

        const QRectF barRect = sceneRect(titleBar);
        for (const QString &name : barControls) {
            QQuickItem *item = visibleNamed(name);
            ASSERT_NE(item, nullptr) << where << " " << name.toStdString();
            EXPECT_TRUE(barRect.contains(sceneRect(item))) << where << " " << name.toStdString() << " lies outside the title bar";
            shown.emplace_back(name, sceneRect(item));
        }
        EXPECT_GE(visibleNamed(u"titleText"_s)->width(), 40) << where << ": the media title has no room";
        EXPECT_FALSE(panelRect.isEmpty());
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].second.adjusted(0.5, 0.5, -0.5, -0.5).intersects(shown[j].second))
                    << where << " " << shown[i].first.toStdString() << " overlaps " << shown[j].first.toStdString();
    };

    for (const char *lang : {"fr", "en"}) {
        Settings::instance()->update(Settings::Changes{.lang = QString::fromLatin1(lang)});
        for (const QSize size : {QSize(1280, 780), QSize(760, 600), QSize(720, 460)}) {
            session.window()->resize(size);
            controller->toggleQueue(false);
            ASSERT_TRUE(UiSession::waitFor([&] { return std::abs(panel->width() - (size.width() - 32)) < 0.5; }))
                << size.width() << ": " << panel->width() << " in " << session.window()->width();
            for (const bool queueOpen : {false, true}) {
                controller->toggleQueue(queueOpen);
                QQuickItem *slot = session.find(u"queueSlot"_s);
                ASSERT_TRUE(UiSession::waitFor([&] { return slot->width() == (queueOpen ? 330 : 0); })) << size.width();
                UiSession::waitFor([] { return false; }, 100); // the layout follows the slot
                check(std::string(lang) + " " + std::to_string(size.width()) + (queueOpen ? " queue open" : ""));
                // With room to spare, the time is whole: its last digit is not faded out.
                if (size.width() == 1280 && !queueOpen)
                    EXPECT_FALSE(session.find(u"timeText"_s)->property("fading").toBool()) << lang;
                if (size.width() == 720)
                    session.saveScreenshot(QStringLiteral("narrow-window-%1%2").arg(QString::fromLatin1(lang), queueOpen ? u"-queue"_s : u""_s));
            }
        }
    }

    // At the smallest size the speed menu is reached through the overflow menu, and opens.
    QQuickItem *more = session.find(u"overflowButton"_s);
    ASSERT_TRUE(more && more->isVisible());
    session.click(more);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"overflowMenu"_s); }));
    QObject *row = session.findObject(u"buttonRow"_s);
    const QVariantList entries = row->property("overflowEntries").toList();
    int speedRow = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].toMap().value(u"label"_s).toString().startsWith(u"Speed"_s))
            speedRow = i;
    ASSERT_GE(speedRow, 0);
    session.saveScreenshot(u"narrow-window-overflow-menu"_s);
    session.click(menuRow(session, u"overflowMenu"_s, speedRow));
    EXPECT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"speedMenu"_s); }));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"speedMenu"_s); }));
}

namespace {

// The one tooltip the window shows, if any (Qt Quick shares one ToolTip among the attached ones).
QObject *shownToolTip(const UiSession &session)
{
    // Popups draw their items in the window's overlay, under its root item.
    QQuickItem *tip = UiSession::findVisibleUnder(session.window()->contentItem(), [](QQuickItem *item) {
        return item->parent() && item->parent()->inherits("QQuickToolTip") && item->opacity() > 0;
    });
    return tip ? tip->parent() : nullptr;
}

} // namespace

// Opening a menu closes its trigger's tooltip, which would hide the first entries; and Escape closes
// every menu, also after a tooltip and a notice have been shown (an open tooltip used to take the
// key from the menu).
TEST(ControlBarUi, OpeningAMenuClosesItsTooltipAndEscapeClosesIt)
{
    MediaFixtures media;
    const QString clip = q(media.video("tips.mkv", 30));
    media.subtitle("tips.srt", 30);
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    controller->player()->pause(); // the controls stay shown
    ASSERT_TRUE(UiSession::waitFor([&] { return !controller->playing(); }));

    // Subtitles on (the sidecar): the caption mark stands out from the dark panel by 3:1, and the
    // ticked entry of a menu by 4.5:1, in every accent.
    QQuickItem *cc = session.waitForItem(u"subtitleButton"_s);
    ASSERT_TRUE(UiSession::waitFor([&] { return cc->property("active").toBool(); }, kDeadline));
    auto *ccIcon = cc->property("contentItem").value<QQuickItem *>();
    session.click(session.waitForItem(u"speedPill"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"speedMenu"_s); }));
    QQuickItem *normal = menuRow(session, u"speedMenu"_s, 2); // x 1, ticked
    ASSERT_TRUE(normal && normal->property("ticked").toBool());
    QQuickItem *normalLabel = normal->property("contentItem").value<QQuickItem *>()->childItems().value(1);
    ASSERT_NE(normalLabel, nullptr);
    const auto colourOf = [](QQuickItem *item) { return item->property("color").value<QColor>(); };
    for (const AccentColor &accent : Settings::palette()) {
        Settings::instance()->update(Settings::Changes{.accent = accent.key});
        EXPECT_TRUE(UiSession::waitFor([&] {
            return ThemeColors::contrast(colourOf(ccIcon), ThemeColors::darkSurface()) >= 3.0 &&
                   ThemeColors::contrast(colourOf(normalLabel), ThemeColors::darkSurface()) >= 4.5;
        })) << accent.key.toStdString() << ": " << colourOf(ccIcon).name().toStdString() << ", "
            << colourOf(normalLabel).name().toStdString();
    }
    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"speedMenu"_s); }));
    Settings::instance()->update(Settings::Changes{.accent = u"emerald"_s});

    // A tooltip, then a notice (a snapshot's), then the speed menu: Escape closes it.
    QQuickItem *snapshot = session.waitForItem(u"snapshotButton"_s);
    session.hover(snapshot);
    ASSERT_TRUE(UiSession::waitFor([&] { return shownToolTip(session) != nullptr; }));
    session.click(snapshot);
    ASSERT_TRUE(UiSession::waitFor([&] { return session.find(u"toast"_s)->isVisible(); }, kDeadline));
    session.click(session.find(u"speedPill"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"speedMenu"_s); }));
    session.hover(menuRow(session, u"speedMenu"_s, 0));
    session.key(Qt::Key_Escape);
    EXPECT_TRUE(UiSession::waitFor([&] { return !menuOpen(session, u"speedMenu"_s); })) << "after a snapshot's notice";


    struct Case
    {
        const char *trigger, *menu;
    } cases[] = {{"speedPill", "speedMenu"}, {"subtitleButton", "subtitleMenu"}, {"accentChip", "accentMenu"}};
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.menu);
        QQuickItem *trigger = session.findVisible([&](QQuickItem *item) { return item->objectName() == QLatin1String(c.trigger); });
        ASSERT_NE(trigger, nullptr) << c.trigger;
        const auto open = [&] {
            if (name == u"accentMenu"_s) {
                QObject *menu = session.findObject(name);
                return menu && menu->property("opened").toBool();
            }
            return menuOpen(session, name);
        };
        session.hover(trigger);
        ASSERT_TRUE(UiSession::waitFor([&] { return shownToolTip(session) != nullptr; })) << c.trigger;
        session.shell()->showToast(u"A notice"_s);
        session.click(trigger);
        ASSERT_TRUE(UiSession::waitFor(open)) << c.menu;
        EXPECT_TRUE(UiSession::waitFor([&] { return shownToolTip(session) == nullptr; })) << c.trigger << "'s tooltip covers its menu";
        session.key(Qt::Key_Escape);
        EXPECT_TRUE(UiSession::waitFor([&] { return !open(); })) << c.menu << " stays open on Escape";
        // The keyboard is the player's again.
        EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"playerView"_s)->hasActiveFocus(); })) << c.menu;
    }
}

TEST(ControlBarUi, ChaptersShowAsTicksTheBubbleNamesThemAndShiftNLandsOnTheNext)
{
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    MediaFixtures media;
    MediaFixtures::Video spec{.name = "film.mkv", .seconds = 30};
    UiSession session(
        {q(media.videoWithChapters(spec, {{0, "Opening"}, {10, "The meeting by the lake"}, {20, ""}}))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return controller->playing() && controller->player()->chapterList().size() == 3; }, kDeadline));
    controller->player()->pause();
    ASSERT_TRUE(showBar(session));
    QQuickItem *area = session.waitForItem(u"seekArea"_s);
    ASSERT_NE(area, nullptr);

    // Two ticks (the first chapter starts with the item), at a third and two thirds of the bar.
    QList<QQuickItem *> ticks;
    const auto collect = [&](auto &self, QQuickItem *item) -> void {
        if (item->objectName() == u"chapterTick"_s && item->isVisible())
            ticks.append(item);
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    collect(collect, session.find(u"seekBar"_s));
    ASSERT_EQ(ticks.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(ticks[i]->x() + 1, area->width() * (i + 1) / 3.0, 1.5);

    // The bubble names the chapter under the pointer, or its number without a title.
    session.hover(area, {area->width() * 0.5, area->height() / 2});
    QQuickItem *chapter = session.waitForItem(u"seekBubbleChapter"_s);
    ASSERT_NE(chapter, nullptr);
    EXPECT_TRUE(UiSession::waitFor([&] { return chapter->property("text").toString() == u"The meeting by the lake"_s; }));
    QQuickItem *bubble = session.find(u"seekBubble"_s);
    EXPECT_GT(bubble->width(), 60) << "the bubble widens for the title";
    session.saveScreenshot(u"seek-bar-chapter-bubble"_s);
    session.hover(area, {area->width() * 0.9, area->height() / 2});
    EXPECT_TRUE(UiSession::waitFor([&] { return chapter->property("text").toString() == u"Chapter 3 / 3"_s; }));

    // Shift+N: the next chapter's start, with its title on screen; the menu ticks it.
    session.key(Qt::Key_N, Qt::ShiftModifier);
    EXPECT_TRUE(UiSession::waitFor([&] { return std::abs(controller->position() - 10) < 0.1; }, kDeadline))
        << controller->position();
    EXPECT_EQ(session.find(u"osdText"_s)->property("text").toString(), u"The meeting by the lake"_s);
    QQuickItem *button = session.find(u"chapterButton"_s);
    ASSERT_TRUE(button && button->isVisible());
    ASSERT_TRUE(showBar(session));
    session.click(button);
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"chapterMenu"_s); }));
    EXPECT_TRUE(UiSession::waitFor([&] { return menuRow(session, u"chapterMenu"_s, 1)->property("ticked").toBool(); }));
    EXPECT_EQ(findIn(menuRow(session, u"chapterMenu"_s, 1), u"menuRowDetail"_s)->property("text").toString(),
              u"0:10"_s);
    session.saveScreenshot(u"control-bar-chapter-menu"_s);
    session.click(menuRow(session, u"chapterMenu"_s, 2));
    EXPECT_TRUE(UiSession::waitFor([&] { return std::abs(controller->position() - 20) < 0.1; }, kDeadline));
}

TEST(ControlBarUi, AnItemWithoutChaptersHasNoTicksAndNoChapterMenu)
{
    MediaFixtures media;
    UiSession session({q(media.video("plain.mkv", 30))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor([&] { return controller->playing(); }, kDeadline));
    ASSERT_TRUE(showBar(session));
    EXPECT_FALSE(session.find(u"chapterButton"_s)->isVisible());
    EXPECT_EQ(session.findVisible([](QQuickItem *i) { return i->objectName() == u"chapterTick"_s; }), nullptr);
}

TEST(ControlBarUi, AChapterMenuTallerThanTheWindowStaysInsideItOpensOnTheCurrentChapterAndScrolls)
{
    MediaFixtures media;
    std::vector<std::pair<double, std::string>> chapters;
    for (int i = 0; i < 40; ++i)
        chapters.emplace_back(i * 1.5, "Part " + std::to_string(i + 1));
    UiSession session({q(media.videoWithChapters({.name = "many.mkv", .seconds = 60, .width = 64, .height = 48,
                                                  .fps = 5, .audioTracks = 0},
                                                 chapters))});
    ASSERT_TRUE(session.ok());
    PlayerController *controller = controllerOf(session);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return controller->playing() && controller->player()->chapterList().size() == 40; }, kDeadline));
    controller->player()->pause();
    controller->seekToChapter(30);
    ASSERT_TRUE(UiSession::waitFor([&] { return std::abs(controller->position() - 45) < 0.1; }, kDeadline));
    ASSERT_TRUE(showBar(session));
    session.click(session.find(u"chapterButton"_s));
    ASSERT_TRUE(UiSession::waitFor([&] { return menuOpen(session, u"chapterMenu"_s); }));

    auto *popup = session.findObject(u"chapterMenu"_s)->property("menu").value<QObject *>();
    auto *scope = popup->property("contentItem").value<QQuickItem *>();
    const QRectF shown = scope->mapRectToScene(QRectF(0, 0, scope->width(), scope->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), session.window()->height());
    EXPECT_TRUE(scope->clip());
    // The current chapter is in view, and the wheel moves the list.
    QQuickItem *current = menuRow(session, u"chapterMenu"_s, 30);
    ASSERT_TRUE(current && current->property("ticked").toBool());
    const auto inView = [&](QQuickItem *row) {
        const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        return r.top() >= shown.top() - 0.5 && r.bottom() <= shown.bottom() + 0.5;
    };
    EXPECT_TRUE(inView(current));
    EXPECT_FALSE(inView(menuRow(session, u"chapterMenu"_s, 0)));
    session.saveScreenshot(u"control-bar-long-chapter-menu"_s);
    const QPointF at = shown.center();
    for (int i = 0; i < 20; ++i) {
        QWheelEvent up(at, session.window()->mapToGlobal(at.toPoint()), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(session.window(), &up);
    }
    EXPECT_TRUE(UiSession::waitFor([&] { return inView(menuRow(session, u"chapterMenu"_s, 0)); }));
    EXPECT_FALSE(inView(current));
}
