// library::mediaInFolder over a generated tree.
//   bench_media_in_folder generate DIR    20 000 files in 400 folders (media, subtitles, others)
//   bench_media_in_folder time DIR RUNS   prints the median milliseconds of one scan
#include "bench_util.h"
#include "library.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Fills 20 x 20 folders with 50 files each, 20 000 in all. Nothing is written into the files, so
// they are empty and only their names and places vary. The first folder or file that cannot be
// made ends the run with 1 and leaves the tree as it stands. A second run over the same root
// reuses the folders, since mkpath succeeds on existing ones.
int generate(const QString &root)
{
    const char *media[] = {"mkv", "mp4", "MKV", "avi", "mp3", "flac", "m4a", "webm"};
    const char *others[] = {"srt", "ass", "jpg", "nfo", "txt", "m3u"};
    int made = 0;
    for (int a = 0; a < 20; ++a) {
        for (int b = 0; b < 20; ++b) {
            const QString folder = QStringLiteral("%1/Série %2/Saison %3").arg(root).arg(a).arg(b);
            if (!QDir().mkpath(folder))
                return 1;
            for (int f = 0; f < 50; ++f) {
                // Three files in five are media, the rest subtitles, pictures, notes, playlists.
                const bool isMedia = f % 5 < 3;
                // File 10 is media (10 % 5 = 0) and gets media[2], "MKV"; file 13 is not (13 % 5 =
                // 3) and gets others[1], "ass". Each folder holds 30 media files, 12 000 in the
                // tree.
                const char *ext = isMedia ? media[f % 8] : others[f % 6];
                const QString name =
                    QStringLiteral("%1/Episode %2 - Titre %3.%4").arg(folder).arg(f).arg(a * 20 + b).arg(ext);
                QFile file(name);
                if (!file.open(QIODevice::WriteOnly))
                    return 1;
                ++made;
            }
        }
    }
    std::fprintf(stderr, "generated %d files in 400 folders\n", made);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "generate") == 0)
        return generate(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "time") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        qsizetype found = 0;
        const double ms = medianMs(std::atoi(argv[3]), [&] { found = library::mediaInFolder(dir).size(); });
        // The count goes to stderr, so that stdout carries nothing but the median.
        std::fprintf(stderr, "mediaInFolder found %lld files\n", static_cast<long long>(found));
        std::printf("%.3f\n", ms);
        return 0;
    }
    std::fprintf(stderr, "usage: %s generate DIR | time DIR RUNS\n", argv[0]);
    return 2;
}
