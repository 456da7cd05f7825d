// The queue panel with a long queue: time from creating the panel to the first frame that shows the
// current row centred, and the frame times while the list is scrolled from top to bottom, for a
// long queue and a short one in the same process. The controller runs on a scripted player: the
// panel's cost does not depend on playback, and titles come from the paths alone.
#include "fake_media_player.h"
#include "player_controller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Result
{
    double openMs = 0;
    double medianFrameMs = 0;
    double worstFrameMs = 0;
};

// Waits, processing events, until the condition holds (false after the deadline).
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

Result run(int count)
{
    QStringList queue;
    const char *kinds[] = {".mkv", ".mp3", ".mp4"};
    for (int k = 0; k < count; ++k) {
        queue << (k % 7 == 0 ? QStringLiteral("https://example.com/stream/%1").arg(k)
                             : QStringLiteral("/media/library/Item number %1 with a longer title%2")
                                   .arg(k)
                                   .arg(QLatin1String(kinds[k % 3])));
    }
    PlayerController controller(std::make_unique<FakeMediaPlayer>());
    controller.openAll(queue);
    controller.playAt(count * 2 / 5);

    Result result;
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(330, 900);
    view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    int frames = 0;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&] { ++frames; }, Qt::DirectConnection);

    QElapsedTimer clock;
    clock.start();
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Kavro/PlaylistPanel.qml")));
    view.show();
    QQuickItem *root = view.rootObject();
    if (!root) {
        std::fprintf(stderr, "the panel did not load\n");
        std::exit(1);
    }
    auto *state = root->findChild<QObject *>(QStringLiteral("playlistPanelState"));
    auto *list = root->findChild<QQuickItem *>(QStringLiteral("queueList"));
    if (!waitUntil([&] { return state->property("lastFollowed").toInt() == controller.index(); }))
        std::fprintf(stderr, "the panel never followed the current row\n");
    const int seen = frames;
    waitUntil([&] { return frames > seen; });
    result.openMs = clock.nsecsElapsed() / 1e6;

    // Scroll from top to bottom, 40 px a frame, and time each frame.
    list->setProperty("contentY", 0);
    const int settled = frames;
    waitUntil([&] { return frames > settled; });
    const double maxY = list->property("contentHeight").toDouble() - list->height();
    std::vector<double> times;
    QElapsedTimer frameClock;
    frameClock.start();
    for (double y = 40; y <= maxY && times.size() < 600; y += 40) {
        list->setProperty("contentY", y);
        const int before = frames;
        waitUntil([&] { return frames > before; });
        times.push_back(frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        result.medianFrameMs = times[times.size() / 2];
        result.worstFrameMs = times.back();
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<Result> small;
    std::vector<Result> large;
    for (int r = 0; r < runs; ++r) {
        small.push_back(run(100));
        large.push_back(run(10000));
    }
    auto median = [](std::vector<Result> results, double Result::*field) {
        std::sort(results.begin(), results.end(),
                  [&](const Result &a, const Result &b) { return a.*field < b.*field; });
        return results[results.size() / 2].*field;
    };
    auto worst = [](const std::vector<Result> &results) {
        double w = 0;
        for (const Result &r : results)
            w = std::max(w, r.worstFrameMs);
        return w;
    };
    std::printf("RESULT %.3f %.3f %.3f %.3f %.3f %.3f\n", median(large, &Result::openMs),
                median(small, &Result::openMs), median(large, &Result::medianFrameMs),
                median(small, &Result::medianFrameMs), worst(large), worst(small));
    return 0;
}
