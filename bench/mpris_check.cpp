// The MPRIS side of bench/media_controls.sh: checks one player's service against the specification
// (the same validator the end-to-end test runs), or times its answers. On the bus named by
// $DBUS_SESSION_BUS_ADDRESS.
//   bench_mpris_check check SERVICE          every violation as "VIOLATION <text>", then "COUNT <n>"
//   bench_mpris_check time SERVICE ROUNDS    "PLAYPAUSE <ms>" and "SEEKED <ms>" per sample
#include "mpris_validator.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args.at(1) == QLatin1String("time") && args.size() < 4)) {
        std::fprintf(stderr, "usage: %s check SERVICE | time SERVICE ROUNDS\n", argv[0]);
        return 2;
    }
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("bench"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus at %s\n", qPrintable(address));
        return 1;
    }
    const QString service = args.at(2);
    if (args.at(1) == QLatin1String("time")) {
        mprisvalidator::Latencies latencies;
        mprisvalidator::checkBehaviour(bus, service, args.at(3).toInt(), &latencies, false);
        for (double ms : latencies.playPauseMs)
            std::printf("PLAYPAUSE %.3f\n", ms);
        for (double ms : latencies.seekedMs)
            std::printf("SEEKED %.3f\n", ms);
        return 0;
    }
    const QStringList violations = mprisvalidator::checkAll(bus, service);
    for (const QString &v : violations)
        std::printf("VIOLATION %s\n", qPrintable(v));
    std::printf("COUNT %lld\n", static_cast<long long>(violations.size()));
    return 0;
}
