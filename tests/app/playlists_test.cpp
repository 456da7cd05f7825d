// Saved playlists: create, replace by name without regard to case, rename, extend, delete, the
// exact file text, and loading of good and bad files.
#include "playlists.h"
#include "test_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Keeps the order of lists(), so comparing its result checks the position of the playlists as well
// as their names.
QStringList names(const Playlists &p)
{
    QStringList out;
    for (const SavedPlaylistPtr &l : p.lists())
        out.append(l->name);
    return out;
}

} // namespace

TEST(Playlists, NewestFirstNamesTrimmedAndReplacedWithoutRegardToCase)
{
    QTemporaryDir dir;
    // The data folder does not exist yet. The first save has to create it, or reading the file at
    // the end of the test would fail.
    Playlists p(dir.path() + "/data");
    QSignalSpy changed(&p, &Playlists::changed);
    QSignalSpy saved(&p, &Playlists::saved);
    p.save("A", {"/a.mp3"});
    p.save("B", {"/b.mp3"});
    p.save(QString::fromUtf8("  Soir\u00e9e \t"), {"/1.mkv", "/2.mkv"});
    EXPECT_EQ(names(p), QStringList({QString::fromUtf8("Soir\u00e9e"), "B", "A"}));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(saved.count(), 3) << "every change is written at once";

    // The lookup trims its argument and ignores case, accented letters included. The handle is
    // kept so that the next save can be seen through it.
    const SavedPlaylistPtr soiree = p.find(QString::fromUtf8(" SOIR\u00c9E "));
    ASSERT_TRUE(soiree);
    // A match replaces only the items. The playlist keeps its first spelling, "Soirée" and not
    // "soirée", and its place at the front, so the order is not that of the last save.
    p.save(QString::fromUtf8("soir\u00e9e"), {"/3.mkv"});
    EXPECT_EQ(names(p), QStringList({QString::fromUtf8("Soir\u00e9e"), "B", "A"}));
    EXPECT_EQ(soiree->items, QStringList{"/3.mkv"}) << "the same playlist, replaced in place";
    EXPECT_EQ(p.find("b"), p.lists()[1]);
    EXPECT_EQ(p.find("C"), nullptr);
    // The file is compact, in list order and without a final line break. The literal is split
    // after \xA9 because a hex escape takes every hex digit that follows, and the "e" of the name
    // would become part of it.
    EXPECT_EQ(testfiles::read(p.filePath()),
              QByteArray("[{\"name\":\"Soir\xC3\xA9"
                         "e\",\"items\":[\"/3.mkv\"]},"
                         "{\"name\":\"B\",\"items\":[\"/b.mp3\"]},{\"name\":\"A\",\"items\":[\"/a.mp3\"]}]"));
}

TEST(Playlists, EmptyNameOrEmptyListChangesNothing)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    QSignalSpy changed(&p, &Playlists::changed);
    // A name of blanks trims to nothing and is refused just like an empty one. A refusal sends no
    // signal and does not create the file.
    p.save("   ", {"/a.mp3"});
    p.save("", {"/a.mp3"});
    p.save("Name", {});
    EXPECT_TRUE(p.lists().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(p.filePath()));
}

TEST(Playlists, AddToAppendsOnlyWhatIsNotHeldYetAndStillWrites)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    p.save("Mix", {"/a.mp3", "/b.mp3"});
    const SavedPlaylistPtr mix = p.find("mix");
    QSignalSpy saved(&p, &Playlists::saved);
    // Traced against [a, b]: b is held, c is appended, a is held, the second c is now held too, d
    // is appended. "/A.mp3" is appended as well because paths, unlike playlist names, are compared
    // with regard to case.
    p.addTo(mix, {"/b.mp3", "/c.mp3", "/a.mp3", "/c.mp3", "/d.mp3", "/A.mp3"});
    EXPECT_EQ(mix->items, QStringList({"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/A.mp3"}));
    EXPECT_EQ(saved.count(), 1);
    p.addTo(mix, {"/a.mp3"});
    EXPECT_EQ(saved.count(), 2) << "written even when nothing was appended";
    EXPECT_EQ(mix->items.size(), 5);

    // A second object on the same folder shares nothing with the first but the file, so this
    // checks that the items and their order survive on disk.
    Playlists reread(dir.path());
    reread.load();
    ASSERT_EQ(reread.lists().size(), 1);
    EXPECT_EQ(reread.lists()[0]->items, mix->items);
}

TEST(Playlists, RenameTrimsRefusesEmptyAndAllowsCaseTwins)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    p.save("Rock", {"/r.mp3"});
    p.save("Jazz", {"/j.mp3"});
    const SavedPlaylistPtr jazz = p.find("jazz");
    QSignalSpy changed(&p, &Playlists::changed);
    // A refused rename leaves the old name standing and announces nothing.
    p.rename(jazz, "   ");
    EXPECT_EQ(jazz->name, "Jazz");
    EXPECT_EQ(changed.count(), 0);
    // Unlike save, rename neither merges with nor replaces a playlist of the same name. The order
    // stays Jazz, Rock with the first one now called "ROCK", so a search for "rock" meets it
    // first.
    p.rename(jazz, "  ROCK ");
    EXPECT_EQ(names(p), QStringList({"ROCK", "Rock"}));
    EXPECT_EQ(p.find("rock"), jazz) << "the first match wins";
    EXPECT_EQ(changed.count(), 1);
}

TEST(Playlists, RemoveDeletesThatVeryPlaylist)
{
    // Two identical playlists (as a hand-edited file may hold) stay distinct.
    QTemporaryDir dir;
    // The file is written by hand because save would replace the first "Same" instead of adding a
    // second one.
    ASSERT_TRUE(testfiles::write(dir.path() + "/playlists.json",
                                 R"([{"name":"Same","items":["/a"]},{"name":"Same","items":["/a"]},)"
                                 R"({"name":"Other","items":[]}])"));
    Playlists p(dir.path());
    p.load();
    ASSERT_EQ(p.lists().size(), 3);
    // Both candidates have equal names and items, so only the identity of the handle can tell
    // remove which one to take out.
    const SavedPlaylistPtr second = p.lists()[1];
    p.remove(second);
    ASSERT_EQ(p.lists().size(), 2);
    EXPECT_NE(p.lists()[0], second);
    EXPECT_EQ(p.lists()[0]->name, "Same");
    // A handle that is no longer in the store changes nothing.
    QSignalSpy changed(&p, &Playlists::changed);
    // The handle still points to a playlist after its removal. Each change must therefore look for
    // it in the store first, or the rename and the addition would be announced and written. The
    // file compared below is the one left by the first remove.
    p.remove(second);
    p.rename(second, "Back");
    p.addTo(second, {"/b"});
    p.remove(nullptr);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(testfiles::read(p.filePath()),
              QByteArray(R"([{"name":"Same","items":["/a"]},{"name":"Other","items":[]}])"));
}

TEST(Playlists, FindUsesFullUnicodeLowerCasingOnly)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    p.save(QString::fromUtf8("\u00c9T\u00c9 \u0391\u0398\u0397\u039d\u0391"), {"/x"});
    p.save(QString::fromUtf8("Stra\u00dfe"), {"/y"});
    EXPECT_TRUE(p.find(QString::fromUtf8("\u00e9t\u00e9 \u03b1\u03b8\u03b7\u03bd\u03b1")));
    // The sharp s is already lower case, so both spellings lower to "straße". "STRASSE" lowers to
    // "strasse", which has one letter more and would match only with full case folding.
    EXPECT_TRUE(p.find(QString::fromUtf8("STRA\u00dfE")));
    EXPECT_FALSE(p.find("STRASSE")) << "no other normalisation";
    // Accents count: "ete" is not "été", even though the Greek word matches.
    EXPECT_FALSE(p.find(QString::fromUtf8("ete \u03b1\u03b8\u03b7\u03bd\u03b1")));
}

TEST(Playlists, LoadDropsNamelessAndStopsAtTheFirstUnreadableElement)
{
    // Elements that were read before a bad one are kept and those after it are lost: with a 3
    // among the items of B, A stays, B goes as a whole and C is not reached. A file that fails to
    // parse gives no playlists at all, even if it starts with a good element.
    const struct
    {
        const char *name;
        // Holds bytes with an explicit length where needed, since the junk row begins with a zero
        // byte that would end a C string.
        QByteArray file;
        QStringList names;
    } cases[] = {
        {"empty name dropped",
         R"([{"name":"A","items":["/a"]},{"name":"","items":["/b"]},{"name":"C"}])",
         {"A", "C"}},
        {"missing and null name dropped",
         R"([{"items":["/a"]},{"name":null},{"name":"C","items":null}])",
         {"C"}},
        {"number among the items",
         R"([{"name":"A","items":["/a"]},{"name":"B","items":["/b",3]},{"name":"C"}])",
         {"A"}},
        {"items not an array", R"([{"name":"A"},{"name":"B","items":"/b"}])", {"A"}},
        {"name not a string", R"([{"name":"A"},{"name":7},{"name":"C"}])", {"A"}},
        {"element not an object", R"([{"name":"A"},["B"],{"name":"C"}])", {"A"}},
        {"blank name kept as is", R"([{"name":"  "}])", {"  "}},
        {"unknown members", R"([{"name":"A","color":"red"}])", {"A"}},
        {"missing", {}, {}},
        {"empty file", "", {}},
        {"invalid JSON", R"([{"name":"A"})", {}},
        {"top level object", R"({"name":"A"})", {}},
        {"non-UTF-8", "[{\"name\":\"\xE9t\xE9\"}]", {}},
        {"binary junk", QByteArray("\0\0\0\x01\xFF[", 6), {}},
        {"deep nesting", QByteArray(100000, '[') + QByteArray(100000, ']'), {}},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        Playlists p(dir.path());
        // This also creates the file, which the "missing" row then deletes. The spies are made
        // afterwards so that this save is not counted.
        p.save("left over", {"/x"}); // load replaces what was there
        if (std::string(c.name) == "missing") {
            ASSERT_TRUE(QFile::remove(p.filePath()));
        } else {
            ASSERT_TRUE(testfiles::write(p.filePath(), c.file));
        }
        QSignalSpy changed(&p, &Playlists::changed);
        QSignalSpy saved(&p, &Playlists::saved);
        p.load();
        EXPECT_EQ(names(p), c.names) << c.name;
        // A load that fails still announces itself once, because the old content has gone.
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(saved.count(), 0) << c.name << ": loading writes nothing";
    }
}

TEST(Playlists, LargeCollectionsLoadAndHugeFilesAreNotRead)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    QStringList many;
    for (int i = 0; i < 100000; ++i)
        many.append(QStringLiteral("/music/artist %1/track %2.flac").arg(i / 100).arg(i));
    p.save("Everything", many);
    Playlists reread(dir.path());
    reread.load();
    ASSERT_EQ(reread.lists().size(), 1);
    EXPECT_EQ(reread.lists()[0]->items, many);

    // Extends the file to 1 GiB. The saved JSON stays at its start, followed by zero bytes.
    ASSERT_EQ(truncate(qPrintable(p.filePath()), qint64(1) << 30), 0);
    Playlists huge(dir.path());
    huge.load();
    EXPECT_TRUE(huge.lists().isEmpty());
}

TEST(Playlists, ExportWritesTheM3u8Text)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    // The export takes the items directly, so nothing has to be saved first. Each line ends in CR
    // LF, the last one included, and addresses are written just like paths.
    ASSERT_TRUE(p.exportM3u(dir.path() + "/out.m3u8", {"/a.mp3", "http://x.example/b"}));
    EXPECT_EQ(testfiles::read(dir.path() + "/out.m3u8"),
              QByteArray("#EXTM3U\r\n/a.mp3\r\nhttp://x.example/b\r\n"));
    // An export does not create missing folders. It reports the failure through its result.
    EXPECT_FALSE(p.exportM3u(dir.path() + "/missing/folder/out.m3u8", {"/a.mp3"}));
}
