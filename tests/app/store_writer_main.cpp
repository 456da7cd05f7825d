// The real stores writing as fast as they can, for the SIGKILL test (store_kill_test): a process
// the test kills at random moments. Usage: store_writer <data folder>
//
// Every generation g is written whole by all three stores: settings whose members all derive from
// g % 100, playlists.json holding one playlist "Generation" with five items of g, and a history
// entry for g (written by the history's background passes). Settings and playlists are written
// synchronously; "gen <g>" is printed once both are on disk. It starts from the generation of the
// playlists it loads, so a file that did not load stops the generations from rising.
#include "history.h"
#include "playlists.h"
#include "settings.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Settings settings(folder, "en_US");
    History history(folder);
    Playlists playlists(folder);
    settings.load();
    history.load();
    playlists.load();

    long long generation = 0;
    if (const auto list = playlists.find("Generation"); list && !list->items.isEmpty())
        generation = list->items.first().section('-', 1, 1).toLongLong();
    std::printf("loaded %lld\n", generation);
    std::fflush(stdout);

    const auto &palette = Settings::palette();
    for (;;) {
        ++generation;
        const int v = int(generation % 100);
        settings.update({.accent = palette[v % palette.size()].key,
                         .dark = (v & 4) != 0,
                         .lang = QString(v % 2 ? "fr" : "en"),
                         .previews = (v & 16) != 0,
                         .resume = (v & 8) != 0,
                         .sidebar = (v & 2) != 0});
        settings.rememberVolume(v);
        settings.saveNow();

        QStringList items;
        for (int k = 0; k < 5; ++k)
            items << QStringLiteral("/media/gen-%1-%2.mkv").arg(generation).arg(k);
        playlists.save("Generation", items);

        const QString item = QStringLiteral("/media/gen-%1-h.mkv").arg(generation);
        history.touch(item);
        history.progress(item, generation, generation + 1000);

        std::printf("gen %lld\n", generation);
        std::fflush(stdout);
        // The history's passes report back on the event loop.
        QCoreApplication::processEvents();
    }
}
