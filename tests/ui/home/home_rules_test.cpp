// The home page's rules as tables: the second line of a recent card, the grids' columns, the
// playlist card's file count, the export's file names, what a playlist can play, and the
// quick-access folders found in a profile.
#include "history.h"
#include "home_rules.h"
#include "language_guard.h"
#include "quick_access.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Compares homerules functions with tables of inputs and expected results, and quickaccess
// functions with the text of a user-dirs file and with a real temporary profile. Words that depend
// on the language are asked for while a LanguageGuard is alive, so one row can hold both the
// French and the English answer. The tests share no variables, but the profile test reads
// XDG_CONFIG_HOME and writes user-dirs.dirs below it, so it needs a configuration folder of its
// own.
TEST(HomeRules, RecentCardSecondLine)
{
    struct Case
    {
        const char *what;
        QString path;
        qint64 position, duration;
        bool missing;
        QString fr, en;
    };
    // Of 100'000 ms, 96'000 counts as finished, while 95'000 still shows the 5'000 ms left as
    // 0:05. At 1 % or less the full duration stands, 1:40, as if playing had not begun. With no
    // duration a link gets its own word and a file an empty line.
    const Case cases[] = {
        {"missing wins over everything", u"/m/a.mkv"_s, 50'000, 100'000, true, u"Fichier introuvable"_s,
         u"File not found"_s},
        {"96 % is finished", u"/m/a.mkv"_s, 96'000, 100'000, false, u"Terminé"_s, u"Finished"_s},
        {"95 % exactly is not", u"/m/a.mkv"_s, 95'000, 100'000, false, u"Reste 0:05"_s, u"0:05 left"_s},
        {"half-way: time left", u"/m/a.mkv"_s, 1'800'000, 5'400'000, false, u"Reste 1:00:00"_s,
         u"1:00:00 left"_s},
        {"0.5 %: the full duration", u"/m/a.mkv"_s, 500, 100'000, false, u"1:40"_s, u"1:40"_s},
        {"1 % exactly: the full duration", u"/m/a.mkv"_s, 1'000, 100'000, false, u"1:40"_s, u"1:40"_s},
        {"link never played", u"HTTPS://example.com/live"_s, 0, 0, false, u"Lien"_s, u"Link"_s},
        {"file without a duration yet", u"/m/a.mkv"_s, 0, 0, false, QString(), QString()},
        {"link with a duration: as a file", u"http://x/y.mp4"_s, 0, 65'000, false, u"1:05"_s, u"1:05"_s},
    };
    for (const Case &c : cases) {
        // Whether the file is missing is an argument of recentDetail, so the rows can name paths
        // that need not exist on the disk.
        HistoryEntry entry;
        entry.path = c.path;
        entry.position = c.position;
        entry.duration = c.duration;
        {
            // The inner block ends the French guard before the English one is made, so the two do
            // not overlap.
            LanguageGuard fr(u"fr"_s);
            EXPECT_EQ(homerules::recentDetail(entry, c.missing), c.fr) << c.what;
        }
        LanguageGuard en(u"en"_s);
        EXPECT_EQ(homerules::recentDetail(entry, c.missing), c.en) << c.what;
    }
}

TEST(HomeRules, GridColumnsAndCellWidths)
{
    // The steps are at 600, 900 and 1200, each tested on both sides. Width 0 still gives one
    // column, so a cell width can be divided by the result before the page has a size.
    const std::pair<double, int> cards[] = {{0, 1}, {299, 1}, {599, 1}, {600, 2}, {899, 2}, {900, 3},
                                            {1199, 3}, {1200, 4}, {5000, 4}};
    for (auto [width, columns] : cards)
        EXPECT_EQ(homerules::cardColumns(width), columns) << "card grid at " << width;
    // Tiles go from two columns straight to four. 700 itself still has two, and 700.5 shows that
    // the width is compared without rounding it.
    const std::pair<double, int> tiles[] = {{300, 2}, {700, 2}, {700.5, 4}, {701, 4}, {980, 4}};
    for (auto [width, columns] : tiles)
        EXPECT_EQ(homerules::tileColumns(width), columns) << "tiles at " << width;
    // Gaps of 12 lie between the columns only: three columns lose 24 and get 292 each, four lose
    // 36 and get 166.25, and a single column keeps the whole width.
    EXPECT_DOUBLE_EQ(homerules::cellWidth(900, 3), (900.0 - 24) / 3);
    EXPECT_DOUBLE_EQ(homerules::cellWidth(701, 4), (701.0 - 36) / 4);
    EXPECT_DOUBLE_EQ(homerules::cellWidth(500, 1), 500);
}

TEST(HomeRules, AGridMakesOnlyTheCellsInViewAndOneRowAround)
{
    // Rows 70 high, 12 apart: a row every 82.
    EXPECT_DOUBLE_EQ(homerules::gridHeight(0, 3, 70), 0);
    EXPECT_DOUBLE_EQ(homerules::gridHeight(1, 3, 70), 70);
    // Seven cells in three columns need three rows, the last one short: 210 of rows and 24 of gaps
    // make 234. There is no gap after the last row.
    EXPECT_DOUBLE_EQ(homerules::gridHeight(7, 3, 70), 3 * 70 + 2 * 12);
    EXPECT_DOUBLE_EQ(homerules::gridHeight(20'000, 3, 70), 6667 * 70 + 6666 * 12.0);
    using homerules::CellRange;
    // top and bottom are the edges of the view measured from the grid's top, and range is
    // inclusive at both ends. A view down to 400 reaches row 4 (400 / 82 = 4.9), one more row
    // makes 0 to 5, so the last cell is 17. At the end, the last cell is held to count - 1. A
    // default CellRange means that no cell is made.
    const struct
    {
        const char *name;
        int count, columns;
        double top, bottom;
        CellRange range;
    } cases[] = {
        {"the first screen, from above the grid", 20'000, 3, -500, 400, {0, 3 * 6 - 1}},
        {"mid-way", 20'000, 3, 82 * 100 + 10, 82 * 105, {3 * 99, 3 * 107 - 1}},
        {"the end, the last row short", 20'000, 3, 82 * 6660, 82 * 6667, {3 * 6659, 19'999}},
        {"above the grid", 100, 3, -2000, -200, {}},
        {"below the grid", 100, 3, 82 * 40, 82 * 50, {}},
        {"just below its last row", 100, 3, 82 * 34 - 12, 82 * 40, {3 * 32, 99}},
        {"one column", 10, 1, 0, 82, {0, 2}},
        {"nothing", 0, 3, 0, 1000, {}},
        {"no height to show", 100, 3, 300, 300, {}},
    };
    for (const auto &c : cases) {
        const CellRange got = homerules::shownCells(c.count, c.columns, 70, c.top, c.bottom);
        EXPECT_EQ(got.first, c.range.first) << c.name;
        EXPECT_EQ(got.last, c.range.last) << c.name;
    }
}

TEST(HomeRules, FileCountUsesTheSingularForZeroAndOne)
{
    // Both languages follow the same rule here, so English too says "0 file".
    const std::tuple<int, QString, QString> cases[] = {
        {0, u"0 fichier"_s, u"0 file"_s},
        {1, u"1 fichier"_s, u"1 file"_s},
        {2, u"2 fichiers"_s, u"2 files"_s},
        {40, u"40 fichiers"_s, u"40 files"_s},
    };
    for (const auto &[n, fr, en] : cases) {
        {
            LanguageGuard lang(u"fr"_s);
            EXPECT_EQ(homerules::fileCount(n), fr);
        }
        LanguageGuard lang(u"en"_s);
        EXPECT_EQ(homerules::fileCount(n), en);
    }
}

TEST(HomeRules, ExportNames)
{
    // Nine forbidden characters become nine underscores, one for one, while accents, spaces and
    // the dash stay.
    const std::pair<QString, QString> suggested[] = {
        {u"a/b:c"_s, u"a_b_c.m3u8"_s},
        {u"Road trip"_s, u"Road trip.m3u8"_s},
        {u"\\/:*?\"<>|"_s, u"_________.m3u8"_s},
        {u"Été 2024 — plage"_s, u"Été 2024 — plage.m3u8"_s},
    };
    for (const auto &[name, file] : suggested)
        EXPECT_EQ(homerules::exportFileName(name), file) << name.toStdString();

    // The suffix is added to the chosen name, not put in place of another: out.txt becomes
    // out.txt.m3u8. Names that end in m3u or m3u8, in upper or lower case, are left as they are.
    const std::pair<QString, QString> targets[] = {
        {u"/t/out.txt"_s, u"/t/out.txt.m3u8"_s},
        {u"/t/list.M3U"_s, u"/t/list.M3U"_s},
        {u"/t/list.m3u8"_s, u"/t/list.m3u8"_s},
        {u"/t/list.M3u8"_s, u"/t/list.M3u8"_s},
        {u"/t/list"_s, u"/t/list.m3u8"_s},
        {u"/t/list.m3u8.bak"_s, u"/t/list.m3u8.bak.m3u8"_s},
        {u"/t.d/list"_s, u"/t.d/list.m3u8"_s},
    };
    for (const auto &[chosen, written] : targets)
        EXPECT_EQ(homerules::exportTarget(chosen), written) << chosen.toStdString();
}

TEST(HomeRules, PlayableKeepsLinksAndExistingFilesInOrder)
{
    const QSet<QString> existing{u"/m/here.mkv"_s, u"/m/also.mp3"_s};
    auto exists = [&](const QString &p) { return existing.contains(p); };
    EXPECT_EQ(homerules::playable({u"/m/gone.mkv"_s, u"/m/here.mkv"_s, u"rtsp://cam/1"_s, u"/m/also.mp3"_s,
                                   u"Http://x/dead"_s, u"x://"_s},
                                  exists),
              (QStringList{u"/m/here.mkv"_s, u"rtsp://cam/1"_s, u"/m/also.mp3"_s, u"Http://x/dead"_s, u"x://"_s}));
    EXPECT_TRUE(homerules::playable({u"/m/gone.mkv"_s, u"1http://no"_s}, exists).isEmpty());
}

TEST(QuickAccess, XdgUserDirsEntries)
{
    const QString file = uR"(# written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/"
XDG_DOWNLOAD_DIR="$HOME/Téléchargements"
XDG_VIDEOS_DIR="/srv/media/films"
XDG_MUSIC_DIR=relative/not/allowed
XDG_PICTURES_DIR="$HOME/Images"
)"_s;
    // $HOME is replaced by the folder given as an argument, not by the one in the environment.
    EXPECT_EQ(quickaccess::xdgUserDir(file, u"XDG_DOWNLOAD_DIR"_s, u"/home/ana"_s), u"/home/ana/Téléchargements"_s);
    EXPECT_EQ(quickaccess::xdgUserDir(file, u"XDG_VIDEOS_DIR"_s, u"/home/ana"_s), u"/srv/media/films"_s);
    // Set to the home folder itself: the desktop folder is turned off.
    EXPECT_EQ(quickaccess::xdgUserDir(file, u"XDG_DESKTOP_DIR"_s, u"/home/ana"_s), QString());
    // A relative value gives the same empty answer as a key that is absent.
    EXPECT_EQ(quickaccess::xdgUserDir(file, u"XDG_MUSIC_DIR"_s, u"/home/ana"_s), QString());
    EXPECT_EQ(quickaccess::xdgUserDir(file, u"XDG_TEMPLATES_DIR"_s, u"/home/ana"_s), QString());
}

// A real profile folder: which folders become tiles, in which order, with which path.
TEST(QuickAccess, FoldersOfAProfile)
{
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    QDir root(profile.path());
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The test removes and writes a file below this folder. An empty value would turn its path
    // into /user-dirs.dirs at the root of the disk.
    ASSERT_FALSE(config.isEmpty()); // private to this test run
    // A file left by an earlier run would point to other folders and change the results below.
    QFile::remove(config + u"/user-dirs.dirs"_s);

    // No folder at all: no tile.
    EXPECT_TRUE(quickaccess::folders(profile.path()).isEmpty());
    // Without a profile path there is no tile, even when the check says that every folder exists.
    EXPECT_TRUE(quickaccess::folders(QString(), [](const QString &) { return true; }).isEmpty());

    // OneDrive's folders when the plain ones are missing; a plain file named like a folder does not count.
    ASSERT_TRUE(root.mkpath(u"OneDrive/Musique"_s) && root.mkpath(u"OneDrive/Videos"_s) &&
                root.mkpath(u"OneDrive/Desktop"_s));
    QFile notAFolder(root.filePath(u"Downloads"_s));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // The order is videos, music, desktop, whatever the order in which the folders were made. The
    // size is asserted first because the lines below index the list.
    auto found = quickaccess::folders(profile.path());
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].path, root.filePath(u"OneDrive/Videos"_s));
    EXPECT_EQ(found[0].kind, quickaccess::UserFolder::Videos);
    EXPECT_EQ(found[1].path, root.filePath(u"OneDrive/Musique"_s));
    EXPECT_EQ(found[2].path, root.filePath(u"OneDrive/Desktop"_s));

    // The plain folder is preferred to OneDrive's; the XDG user folder to both.
    ASSERT_TRUE(root.mkpath(u"Videos"_s) && root.mkpath(u"Vidéos perso"_s));
    found = quickaccess::folders(profile.path());
    EXPECT_EQ(found[0].path, root.filePath(u"Videos"_s));
    QFile dirs(config + u"/user-dirs.dirs"_s);
    ASSERT_TRUE(QDir().mkpath(config) && dirs.open(QIODevice::WriteOnly));
    // The two escaped bytes are é in UTF-8, matching the folder made above. The escape ends there
    // because the next letter, o, is no hexadecimal digit.
    dirs.write("XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os perso\"\nXDG_MUSIC_DIR=\"$HOME/Nowhere\"\n");
    dirs.close();
    {
        // The labels are made during this call and kept as text, so they are still French when
        // read after the guard has gone.
        LanguageGuard lang(u"fr"_s);
        found = quickaccess::folders(profile.path());
    }
    // Removed before the next ASSERT, which would leave the test at once and the file behind it.
    QFile::remove(config + u"/user-dirs.dirs"_s);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].path, root.filePath(u"Vidéos perso"_s));
    EXPECT_EQ(found[0].label, u"Mes vidéos"_s);
    EXPECT_EQ(found[0].from, QColor(u"#FF6A00"_s));
    EXPECT_EQ(found[0].to, QColor(u"#E52E71"_s));
    EXPECT_EQ(found[1].path, root.filePath(u"OneDrive/Musique"_s)); // the XDG entry names no folder
    EXPECT_EQ(found[2].label, u"Bureau"_s);
}

TEST(HomeRules, WrapLinesFillsEachLineWithoutPassingTheWidth)
{
    // lines holds the number of pieces on each line. With the gap of 8 passed below, three pieces
    // of 50 need 150 + 16 = 166, so at 165 the third one moves down. In the uneven row 100 + 8 +
    // 30 passes 120, then 30 + 8 + 30 fits. No pieces give no lines.
    struct Case
    {
        const char *name;
        QList<double> widths;
        double available;
        QList<int> lines;
    } cases[] = {
        {"all on one line", {50, 50, 50}, 170, {3}},
        {"exactly the width", {50, 50, 50}, 166, {3}},
        {"one short", {50, 50, 50}, 165, {2, 1}},
        {"uneven", {100, 30, 30, 100}, 120, {1, 2, 1}},
        {"a piece wider than the line has one of its own", {300, 20, 20}, 100, {1, 2}},
        {"nothing", {}, 100, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(homerules::wrapLines(c.widths, c.available, 8), c.lines) << c.name;
}
