// Latency of a seek-bar preview, from the request (the pointer's move) to the picture ready on the UI
// thread, for the key frame and then the exact frame at the same times, against ffmpegthumbnailer
// making one 160-pixel frame at each of those times, timed in turn in this one run. The cache is
// off, so every request decodes. Also the process's resident memory before and after.
// Usage: bench_seek_preview CLIP [RUNS]   (bench/seek_preview.sh makes the clips)

#include "preview_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

long residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Milliseconds from the request to its picture; -1 when none came within 20 s.
double timeRequest(PreviewSource &source, qint64 atUs, bool exact)
{
    QEventLoop loop;
    quint64 wanted = 0;
    bool done = false;
    const auto connection =
        QObject::connect(&source, &PreviewSource::ready, &loop, [&](const PreviewFrame &f) {
            if (f.serial == wanted) {
                done = true;
                loop.quit();
            }
        });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    wanted = source.request(atUs, 160, exact);
    if (!done)
        loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return done ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_seek_preview CLIP [RUNS]\n");
        return 2;
    }
    const QString clip = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(3, atoi(argv[2])) : 30;
    const double seconds = argc > 3 ? atof(argv[3]) : 40;
    QTemporaryDir scratch;

    // Times spread over the clip, visited out of order as a pointer wanders.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(seconds * (0.03 + 0.94 * double((i * 7) % runs) / runs));

    const long before = residentKiB("VmRSS:");
    PreviewSource::Options options;
    options.cacheBytes = 0;
    PreviewSource source(options);
    source.setMedia(clip);
    timeRequest(source, 0, false); // opens the file: counted once, apart
    std::vector<double> key, exact, reference;
    for (double t : times) {
        const qint64 us = qint64(t * 1e6);
        key.push_back(timeRequest(source, us, false));
        exact.push_back(timeRequest(source, us, true));
        QElapsedTimer clock;
        clock.start();
        QProcess thumbnailer;
        thumbnailer.setStandardOutputFile(QProcess::nullDevice());
        thumbnailer.setStandardErrorFile(QProcess::nullDevice()); // "Seeking in video failed …"
        thumbnailer.start(QStringLiteral("ffmpegthumbnailer"),
                          {QStringLiteral("-i"), clip, QStringLiteral("-o"),
                           scratch.filePath(QStringLiteral("f.png")), QStringLiteral("-s"),
                           QStringLiteral("160"), QStringLiteral("-t"),
                           QStringLiteral("%1:%2:%3")
                               .arg(int(t) / 3600, 2, 10, QLatin1Char('0'))
                               .arg(int(t) / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(int(t) % 60, 2, 10, QLatin1Char('0'))});
        const bool ran = thumbnailer.waitForFinished(60000) && thumbnailer.exitCode() == 0;
        const int status = ran ? 0 : 1;
        reference.push_back(status == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1);
    }
    const long after = residentKiB("VmRSS:");
    const long peak = residentKiB("VmHWM:");
    const auto failed = [](const std::vector<double> &v) { return std::count(v.begin(), v.end(), -1.0); };
    std::printf("%-10s key      median %7.1f ms  p95 %7.1f ms\n",
                argv[1] + std::string(argv[1]).rfind('/') + 1, percentile(key, 0.5), percentile(key, 0.95));
    std::printf("%-10s exact    median %7.1f ms  p95 %7.1f ms\n", "", percentile(exact, 0.5),
                percentile(exact, 0.95));
    std::printf("%-10s ffmpegthumbnailer median %7.1f ms  p95 %7.1f ms\n", "", percentile(reference, 0.5),
                percentile(reference, 0.95));
    std::printf("%-10s ratios: key %.3fx, exact %.2fx of ffmpegthumbnailer (medians); resident +%ld MiB, "
                "peak +%ld MiB; %ld failed\n",
                "", percentile(key, 0.5) / percentile(reference, 0.5),
                percentile(exact, 0.5) / percentile(reference, 0.5), (after - before) / 1024,
                (peak - before) / 1024, long(failed(key) + failed(exact) + failed(reference)));
    return 0;
}
