// library::sortByName of generated names.
//   bench_sort_by_name generate FILE N   N names, one a line (numbered episodes, mixed case, accents)
//   bench_sort_by_name time FILE RUNS    prints the median milliseconds of one sort
#include "bench_util.h"
#include "library.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Builds the whole text in memory and writes it at once; a failed open or a short write returns 1.
int generate(const QString &path, int count)
{
    const QStringList shows{"Épisode", "episode",  "EPISODE", "Ep",  "Saison", "Chanson d'été",
                            "Track",   "Émission", "ÉTÉ",     "Zoë", "akira",  "Ångström"};
    const QStringList exts{"mkv", "mp4", "MP3", "flac", "avi"};
    // The fixed seed gives the same names on each run, so timings of different builds sort the
    // same input. A smaller count gives the first lines of a larger one.
    std::mt19937 rng(2024);
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2 - Partie %3 (%4).%5")
                                 .arg(shows[qsizetype(rng() % shows.size())])
                                 .arg(rng() % 2000)
                                 .arg(rng() % 30)
                                 .arg(rng() % 100000)
                                 .arg(exts[qsizetype(rng() % exts.size())]);
        // The line feed ends each name, and the time mode splits the file at it again.
        out += name.toUtf8() + '\n';
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "generate") == 0)
        return generate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "time") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        // The file ends with a line feed, so a plain split would add an empty last name: "a\nb\n"
        // must give two names, not three.
        const QStringList names = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        const double ms = medianMs(std::atoi(argv[3]), [&] {
            QStringList copy = names;
            // The assignment only shares the list's data. Detaching gives this run its own array,
            // so names stays unsorted and each run starts from the same order. The copying is part
            // of the measured time.
            copy.detach();
            library::sortByName(copy);
        });
        std::fprintf(stderr, "sortByName sorted %lld names\n", static_cast<long long>(names.size()));
        std::printf("%.3f\n", ms);
        return 0;
    }
    std::fprintf(stderr, "usage: %s generate FILE N | time FILE RUNS\n", argv[0]);
    return 2;
}
