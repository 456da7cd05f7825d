// Time to the first position report of a local clip: the controller's openAll (through the media
// player facade) against a bare libmpv loadfile waiting for its first time-pos, in the same process,
// rounds interleaved so that machine noise hits both alike. Prints medians and the ratio.
//
//   bench_player_start [rounds]      (default 15); bench/run player_start
#include "media_fixtures.h"
#include "media_player.h"
#include "player_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

// Sorts its own copy, so the caller's list keeps the order of the rounds. An even count gives the
// upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Bare client API: loadfile, then wait on libmpv's queue for time-pos above zero.
double bareRound(mpv_handle *h, const char *path)
{
    // The clock starts before the command, because loadfile returns before playback begins and the
    // wait below is part of the measured time.
    QElapsedTimer clock;
    clock.start();
    const char *load[] = {"loadfile", path, "replace", nullptr};
    mpv_command(h, load);
    for (;;) {
        // The 10 seconds apply to each wait, not to the whole round. A wait that runs out yields
        // MPV_EVENT_NONE, which ends the round with -1.
        mpv_event *e = mpv_wait_event(h, 10);
        if (e->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            auto *p = static_cast<mpv_event_property *>(e->data);
            // The format is checked before the data is read: while no file plays, time-pos has no
            // value and data does not point to a double.
            if (p->format == MPV_FORMAT_DOUBLE && *static_cast<double *>(p->data) > 0)
                break;
        }
        if (e->event_id == MPV_EVENT_NONE || e->event_id == MPV_EVENT_SHUTDOWN)
            return -1;
    }
    // Read before the stop command, so that stopping is not counted.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const char *stop[] = {"stop", nullptr};
    mpv_command(h, stop);
    // Let the stop settle so the next round starts from an idle player.
    for (mpv_event *e = mpv_wait_event(h, 1); e->event_id != MPV_EVENT_IDLE && e->event_id != MPV_EVENT_NONE;
         e = mpv_wait_event(h, 1)) {
    }
    return ms;
}

// Measures the same span as bareRound, but through the positionChanged signal and a local event
// loop. Returns -1 if no position above zero arrives within 10 seconds.
double facadeRound(MediaPlayer &player, const QString &path)
{
    QEventLoop loop;
    QElapsedTimer clock;
    bool reached = false;
    auto c = QObject::connect(&player, &MediaPlayerBase::positionChanged, &loop, [&](double pos) {
        if (pos > 0 && !reached) {
            reached = true;
            loop.quit();
        }
    });
    // The loop is the timer's receiver, so a timer still pending when the round ends goes away
    // with it and cannot disturb a later round.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    player.open(path);
    // A quit() before exec() has no effect. If the position were reported during open(), entering
    // the loop would wait for the timeout, hence the test of the flag.
    if (!reached)
        loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(c);
    QFuture<void> stopped = player.stop();
    // Waits for the position to return to zero as well as for the future, so that the next round's
    // first positive position belongs to its own load.
    while (!stopped.isFinished() || player.position() != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return reached ? ms : -1;
}

// The same steps as facadeRound, listening to the controller's own player, so the gap between the
// two results is what the controller adds.
double controllerRound(PlayerController &controller, const QString &path)
{
    QEventLoop loop;
    QElapsedTimer clock;
    bool reached = false;
    auto c = QObject::connect(controller.player(), &MediaPlayerBase::positionChanged, &loop, [&](double pos) {
        if (pos > 0 && !reached) {
            reached = true;
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    controller.openAll({path});
    if (!reached)
        loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(c);
    QFuture<void> stopped = controller.stop();
    while (!stopped.isFinished() || controller.player()->position() != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return reached ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Both variables point to a temporary folder before the application and the players exist, so
    // code that reads them finds an empty folder. Being declared first, it is removed last.
    QTemporaryDir home;
    qputenv("APPDATA", home.path().toLocal8Bit());
    qputenv("USERPROFILE", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    // Must stand between these two steps: on Unix the application object sets the locale from the
    // environment, and libmpv needs the C numeric locale when mpv_create is called.
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    MediaFixtures media;
    const std::string clip = media.video("bench.mkv", 3.0).string();

    mpv_handle *bare = mpv_create();
    // These options are set before mpv_initialize so that the core starts with them. The null
    // outputs need no sound device or window, and idle keeps the core alive between a stop and the
    // next loadfile.
    mpv_set_option_string(bare, "ao", "null");
    mpv_set_option_string(bare, "vo", "null");
    mpv_set_option_string(bare, "idle", "yes");
    mpv_initialize(bare);
    // bareRound depends on this: without the observation no time-pos change reaches the queue and
    // each round would time out.
    mpv_observe_property(bare, 1, "time-pos", MPV_FORMAT_DOUBLE);

    // The video output is attached before the move, since the controller owns the player
    // afterwards and engine is null.
    auto engine = std::make_unique<MediaPlayer>(MediaPlayer::Options{"null"});
    engine->attachNullVideoOutput();
    PlayerController controller(std::move(engine));
    MediaPlayer facade(MediaPlayer::Options{"null"});
    facade.attachNullVideoOutput();
    const QString path = QString::fromStdString(clip);

    // One warm-up each: decoder libraries, file cache.
    bareRound(bare, clip.c_str());
    controllerRound(controller, path);
    facadeRound(facade, path);

    // The order rotates each round, so that no variant always follows the same one.
    std::vector<double> bareMs, controllerMs, facadeMs;
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 3; ++k) {
            // Round 0 runs bare, controller, facade; round 1 controller, facade, bare; round 2
            // facade, bare, controller. Each variant runs once a round, so the three lists have
            // equal length.
            switch ((i + k) % 3) {
            case 0:
                bareMs.push_back(bareRound(bare, clip.c_str()));
                break;
            case 1:
                controllerMs.push_back(controllerRound(controller, path));
                break;
            default:
                facadeMs.push_back(facadeRound(facade, path));
                break;
            }
        }
    }
    mpv_terminate_destroy(bare);

    const double b = median(bareMs), c = median(controllerMs), f = median(facadeMs);
    std::printf("first position report of a local clip (3 s, 320x240), median of %d rounds\n", rounds);
    std::printf("  bare libmpv loadfile -> time-pos > 0       %8.2f ms\n", b);
    // The percentage is the extra time over bare libmpv: 50 ms against 40 ms prints +25.0 %.
    std::printf("  MediaPlayer::open -> position > 0          %8.2f ms  (%+.1f %%)\n", f, (f / b - 1) * 100);
    std::printf("  PlayerController::openAll -> position > 0  %8.2f ms  (%+.1f %%)\n", c, (c / b - 1) * 100);
    // For bench/player_start.sh: bare, facade, controller.
    std::printf("RESULT %.3f %.3f %.3f\n", b, f, c);
    controller.dispose();
    return 0;
}
