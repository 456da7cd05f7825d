// Media kinds, natural order, folder scan, sidecar subtitles and playlist files, on real files in a
// private temporary folder.
#include "library.h"
#include "settings.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

using namespace library;

namespace {

// Each test makes its own tree, which QTemporaryDir deletes when the object goes out of scope, so
// files of one test cannot show up in another's scan. Expected results are built with the same
// path() that created the files, so they match as plain text.
class TempTree
{
public:
    QString path(const QString &rel) const { return m_dir.path() + u'/' + rel; }
    QString root() const { return m_dir.path(); }
    // Returns the absolute path so a test can pass it straight on. Nested names such as "a/2.mp3"
    // are given without calling folder() first, so the tests count on the write making missing
    // parents. A failed write is reported but does not stop the test, since EXPECT does not
    // return.
    QString file(const QString &rel, const QByteArray &bytes = {}) const
    {
        const QString p = path(rel);
        EXPECT_TRUE(testfiles::write(p, bytes)) << p.toStdString();
        return p;
    }
    void folder(const QString &rel) const { QDir().mkpath(path(rel)); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(MediaKinds, ExtensionSetsHoldTheirEntriesWithModInBothVideoAndAudio)
{
    // The counts are pinned on purpose: adding or dropping an extension has to be matched here,
    // which makes an accidental edit of the long tables show up.
    EXPECT_EQ(videoExtensions().size(), 93);
    EXPECT_EQ(audioExtensions().size(), 97);
    EXPECT_EQ(subtitleExtensions(), QStringList({"srt", "ass", "ssa", "vtt", "sub", "idx", "sup", "smi",
                                                 "sami", "ttml", "dfxp", "lrc", "mpl", "txt"}));
    EXPECT_EQ(playlistExtensions(), QStringList({"m3u", "m3u8", "pls", "xspf", "cue", "asx", "wpl"}));
    // Walking the video list alone is enough to find each overlap with audio, as a shared
    // extension must be in both lists. Only "mod" may end up here; an extension added to both
    // tables by mistake would make the list longer.
    QStringList shared;
    for (const QString &e : videoExtensions()) {
        // extOf() hands back lower-case text, so an entry stored with a capital could not equal
        // what it returns.
        EXPECT_EQ(e, e.toLower());
        if (isAudioExtension(e))
            shared.append(e);
        EXPECT_FALSE(isSubtitleExtension(e)) << e.toStdString();
        EXPECT_FALSE(isPlaylistExtension(e)) << e.toStdString();
    }
    EXPECT_EQ(shared, QStringList{"mod"});
    for (const char *e : {"dvr-ms", "mkv", "y4m", "264"})
        EXPECT_TRUE(isVideoExtension(e)) << e;
    for (const char *e : {"mp+", "flac", "xm", "3ga"})
        EXPECT_TRUE(isAudioExtension(e)) << e;
}

TEST(MediaKinds, IsUrlNeedsASchemeAndTwoSlashesAtTheStart)
{
    const struct
    {
        const char *text;
        bool url;
    } cases[] = {
        {"http://example.com/a.mp4", true},
        {"HTTPS://X", true},
        {"a+b.c-d://", true},
        {"c://x", true},
        {"smb://", true},
        {"C:\\Films\\a.mkv", false},
        {"C:/Films/a.mkv", false},
        {"1http://x", false},
        {" http://x", false},
        {"http:/x", false},
        {"http:x", false},
        {"ht_tp://x", false},
        {"", false},
        {"/home/u/a.mkv", false},
        {"file:///C:/a.mp3", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isUrl(c.text), c.url) << c.text;
}

TEST(MediaKinds, ExtOfTakesTheLastComponentsExtensionLowerCased)
{
    // Both separators end a component, so the dot in "a.b\movie" belongs to the folder and does
    // not count. A name that is just a dot and text, such as ".mkv", has no extension. A trailing
    // slash is ignored, and a link's query is not cut off, which leaves "mp3?x=1".
    const struct
    {
        const char *path;
        const char *ext;
    } cases[] = {
        {"x.MKV", "mkv"},
        {"archive.tar.MP3", "mp3"},
        {".mkv", ""},
        {"C:\\Films\\.mkv", ""},
        {"/films/a.b/movie", ""},
        {"C:\\Films\\a.b\\movie", ""},
        {"D:\\Music\\Song.FLAC", "flac"},
        {"/music/song.mp3/", "mp3"},
        {"noext", ""},
        {"a.", ""},
        {"http://host/a.mp3?x=1", "mp3?x=1"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extOf(c.path), QString(c.ext)) << c.path;
}

TEST(MediaKinds, AudioAndSubtitlePathTests)
{
    EXPECT_TRUE(isAudioPath("C:\\Music\\a.MP3"));
    EXPECT_TRUE(isAudioPath("/music/tracker.mod"));
    // The two path tests treat links differently: an audio extension on a link does not count,
    // while a subtitle link is accepted by its extension. Code that calls isAudioPath() therefore
    // learns nothing about a remote stream.
    EXPECT_FALSE(isAudioPath("http://radio.example/stream.mp3"));
    EXPECT_FALSE(isAudioPath("/films/a.mkv"));
    EXPECT_TRUE(isSubtitlePath("/films/a.SRT"));
    EXPECT_TRUE(isSubtitlePath("https://subs.example/a.srt"));
    EXPECT_TRUE(isSubtitlePath("notes.txt"));
    EXPECT_FALSE(isSubtitlePath("/films/a.mkv"));
}

TEST(MediaKinds, TitleOfPathsAndLinks)
{
    const struct
    {
        const char *ref;
        const char *title;
    } cases[] = {
        {"C:\\Music\\Song.Name.mp3", "Song.Name"},
        {"/home/u/Films/Film.mkv", "Film"},
        {"relative/clip", "clip"},
        {"/films/.hidden", ".hidden"},
        {"http://example.com/a/My%20Song.mp3", "My Song.mp3"},
        {"https://example.com/show/", "show"},
        {"http://example.com", "example.com"},
        {"http://example.com/", "example.com"},
        {"rtsp://cam.local:554", "cam.local"},
        {"http://[::1/a.mp4", "http://[::1/a.mp4"},
        {"file:///", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titleOf(QString::fromUtf8(c.ref)), QString::fromUtf8(c.title)) << c.ref;
}

TEST(NaturalOrder, NumbersCompareByValueAndEverythingElseByCodeUnits)
{
    // A result of 0 does not mean equal texts: "a01" and "a1" have the same value, and "Ep1" and
    // "ep1" differ in case alone. A sort built on this comparison needs a second rule to put such
    // names in a fixed order.
    const struct
    {
        QString a, b;
        int sign;
    } cases[] = {
        {"file9", "file10", -1},
        {"a01", "a1", 0},
        {"Ep1", "ep1", 0},
        {"1a", "a1", -1},
        {"abc", "abcd", -1},
        {"a1b", "a1", 1},
        {"track 2 - b", "track 10 - a", -1},
        // Too long for 64 bits: compared as text, so it sorts before "9".
        {"x10000000000000000000", "x9", -1},
        {"x9223372036854775807", "x9223372036854775806", 1},
        {"x9223372036854775808", "x9223372036854775807", 1},
        {"x09223372036854775807", "x9223372036854775807", 0},
        {QString::fromUtf8("\u00e9t\u00e9"), "zoo", 1},
        {QString::fromUtf8("\u00c9T\u00c9"), QString::fromUtf8("\u00e9t\u00e9"), 0},
        // UTF-16 code units: a surrogate (0xD83D) sorts before U+FF5E.
        {QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF5E"), -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (const auto &c : cases) {
        const int r = detail::natural(c.a, c.b);
        // The result is cut down to -1, 0 or 1 first, because the sign is what counts and the size
        // of the number is left open.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the arguments must flip the sign. A comparison that says "less" both ways gives
        // a sort no valid order to work with.
        const int back = detail::natural(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}

namespace {

// The rule written the plain way: lower-case, cut into digit and non-digit runs, compare run by run.
int referenceNatural(const QString &a, const QString &b)
{
    // Each character is either a digit or not, so the matches cover the whole text without gaps:
    // "track 10 - a" becomes "track ", "10" and " - a". The pattern is static so it is not
    // compiled again for each of the thousands of names.
    static const QRegularExpression runs("(\\d+)|(\\D+)");
    const auto cut = [](const QString &s) {
        QStringList out;
        // Lowering the case before cutting makes the later steps blind to case, so no comparison
        // below has to care about it.
        auto it = runs.globalMatch(s.toLower());
        while (it.hasNext())
            out.append(it.next().captured(0));
        return out;
    };
    const QStringList ta = cut(a), tb = cut(b);
    // The first pair of runs that differs decides. When one name runs out of runs first, the line
    // after the loop settles it.
    for (qsizetype i = 0; i < std::min(ta.size(), tb.size()); ++i) {
        bool oka = false, okb = false;
        const qlonglong na = ta[i].toLongLong(&oka), nb = tb[i].toLongLong(&okb);
        const bool digits = !ta[i].isEmpty() && ta[i][0].isDigit() && !tb[i].isEmpty() && tb[i][0].isDigit();
        int r;
        // toLongLong fails above 9223372036854775807, and one failure sends both runs to the text
        // comparison. So "9223372036854775808" sorts before "99": the first digits are equal, then
        // '2' is below '9'.
        if (digits && oka && okb) {
            r = na < nb ? -1 : (na > nb ? 1 : 0);
        } else {
            // std::u16string compares 16-bit units by their number, with no locale rules, and a
            // text that is the beginning of another comes first. This keeps the order the same on
            // every machine.
            const std::u16string x = ta[i].toStdU16String(), y = tb[i].toStdU16String();
            r = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (r != 0)
            return r;
    }
    // Reached when the shared runs are all equal. "a1b" has three runs and "a1" has two, so the
    // longer one sorts after it.
    return ta.size() < tb.size() ? -1 : (ta.size() > tb.size() ? 1 : 0);
}

} // namespace

TEST(NaturalOrder, AgreesWithTheRunByRunRuleOnRandomNames)
{
    // A fixed seed makes a failure come back on the next run with the same names.
    std::mt19937 rng(11);
    // Digit parts placed side by side join into one run, so "00" and "7" give "007", and a large
    // number followed by any digit no longer fits 64 bits. The two largest numbers sit on either
    // side of the limit where the rule changes from value to text.
    const QStringList parts{"a",
                            "B",
                            "ab",
                            "0",
                            "00",
                            "7",
                            "10",
                            "9223372036854775807",
                            "9223372036854775808",
                            " ",
                            ".",
                            "-",
                            QString::fromUtf8("\u00e9"),
                            QString::fromUtf8("\U0001F600"),
                            "z"};
    for (int i = 0; i < 20000; ++i) {
        QString a, b;
        // The count runs down to and including 0, so a remainder of 0 to 4 gives one to five parts
        // and the name is never empty. The empty text has its own cases in the fixed table.
        for (int k = int(rng() % 5); k >= 0; --k)
            a += parts[qsizetype(rng() % parts.size())];
        for (int k = int(rng() % 5); k >= 0; --k)
            b += parts[qsizetype(rng() % parts.size())];
        const int got = detail::natural(a, b), want = referenceNatural(a, b);
        // ASSERT stops at the first mismatch, which keeps one broken rule from printing thousands
        // of failures.
        ASSERT_EQ((got > 0) - (got < 0), (want > 0) - (want < 0))
            << a.toStdString() << " vs " << b.toStdString();
    }
}

TEST(NaturalOrder, SortByNameOrdersFileNamesThenWholeTexts)
{
    QStringList episodes{"ep10.mkv", "ep9.mkv", "Ep1.mkv"};
    sortByName(episodes);
    EXPECT_EQ(episodes, QStringList({"Ep1.mkv", "ep9.mkv", "ep10.mkv"}));

    // Folders do not count first: names interleave across folders, both separators accepted.
    QStringList mixed{"/z/b1.mp3", "C:\\m\\a10.mp3", "/a/a2.mp3"};
    sortByName(mixed);
    EXPECT_EQ(mixed, QStringList({"/a/a2.mp3", "C:\\m\\a10.mp3", "/z/b1.mp3"}));

    // Equal names: the whole texts, lower-cased, decide.
    QStringList ties{"/b/x.mkv", "/A/X.mkv", "/a/y.mkv"};
    // "/a/y.mkv" ends up last although its folder sorts first, because the file name is compared
    // before the folder is looked at. The two "x.mkv" names are equal without case, so "/a/x.mkv"
    // against "/b/x.mkv" decides between them.
    sortByName(ties);
    EXPECT_EQ(ties, QStringList({"/A/X.mkv", "/b/x.mkv", "/a/y.mkv"}));

    QStringList empty;
    sortByName(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(NaturalOrder, SortByNameAgreesWithThePairwiseComparison)
{
    std::mt19937 rng(7);
    const QStringList parts{"Ep", "ep", "É", "a", "b", "0", "1", "01", "2", "10", "99", " ", "-", ".", "x"};
    QStringList names;
    for (int i = 0; i < 2000; ++i) {
        QString n;
        const int len = 1 + int(rng() % 5);
        for (int k = 0; k < len; ++k)
            n += parts[qsizetype(rng() % parts.size())];
        // Three folders for 2000 short names produce many equal file names in different folders,
        // so the tie rule is really used. The parts hold no slash, so the last section is the
        // whole file name.
        names.append(QStringLiteral("/f%1/").arg(rng() % 3) + n);
    }
    sortByName(names);
    // Checking neighbours is enough to see whether the list is in order, and needs no second sort
    // to compare with.
    for (qsizetype i = 1; i < names.size(); ++i) {
        const QString a = names[i - 1].section(u'/', -1), b = names[i].section(u'/', -1);
        const int r = detail::natural(a, b);
        ASSERT_LE(r, 0) << a.toStdString() << " before " << b.toStdString();
        if (r == 0) {
            // Equal is allowed here, as the random names can produce the same path twice.
            ASSERT_LE(names[i - 1].toLower().compare(names[i].toLower()), 0);
        }
    }
}

TEST(FolderScan, FilesAreOrderedByNameAcrossSubFolders)
{
    TempTree t;
    // The folder order and the file order disagree on purpose: walking the tree folder by folder
    // would give "a/2.mp3" first, but the result is one flat list sorted by file name.
    t.file("a/2.mp3");
    t.file("b/1.mp3");
    EXPECT_EQ(mediaInFolder(t.root()), QStringList({t.path("b/1.mp3"), t.path("a/2.mp3")}));
}

TEST(FolderScan, KeepsOnlyVideoAndAudioAndFollowsNoLinks)
{
    TempTree t;
    t.file("Show/Season 1/ep10.MKV");
    t.file("Show/Season 1/ep9.mkv");
    t.file("Show/Season 1/ep9.srt");
    t.file("Show/cover.jpg");
    t.file("Show/list.m3u");
    // This name is all dot and text, so it has no extension and is left out. The next one is
    // hidden too but ends in ".mp4", so it is listed: being hidden is no reason to skip a file.
    t.file("Show/.mkv");
    t.file("Show/.hidden clip.mp4");
    t.file("Show/tracker.mod");
    t.file("Show/readme");
    // A folder with a video extension is not an entry itself, yet the scan still goes into it and
    // finds "inside.ogg".
    t.folder("Show/folder.mkv");
    t.file("Show/folder.mkv/inside.ogg");
    t.folder("Show/empty");
    t.file("elsewhere/linked.mp3");
    // The link targets lie outside "Show", so following a link would add an entry the expected
    // list lacks. The third link points at nothing, which symlink() allows; its video extension
    // alone must not get it listed.
    ASSERT_EQ(symlink(qPrintable(t.path("elsewhere/linked.mp3")), qPrintable(t.path("Show/link.mp3"))), 0);
    ASSERT_EQ(symlink(qPrintable(t.path("elsewhere")), qPrintable(t.path("Show/linkdir"))), 0);
    ASSERT_EQ(symlink(qPrintable(t.path("nowhere")), qPrintable(t.path("Show/dangling.mkv"))), 0);

    EXPECT_EQ(mediaInFolder(t.path("Show")),
              QStringList({t.path("Show/.hidden clip.mp4"), t.path("Show/Season 1/ep9.mkv"),
                           t.path("Show/Season 1/ep10.MKV"), t.path("Show/folder.mkv/inside.ogg"),
                           t.path("Show/tracker.mod")}));
    // A trailing separator does not double it in the results.
    EXPECT_EQ(mediaInFolder(t.path("Show/Season 1/")),
              QStringList({t.path("Show/Season 1/ep9.mkv"), t.path("Show/Season 1/ep10.MKV")}));
}

TEST(FolderScan, NothingPlayableMissingOrNotAFolderGivesAnEmptyList)
{
    TempTree t;
    t.file("subs/a.srt");
    t.file("subs/b.png");
    t.file("plain.mkv");
    // A folder with nothing playable, a missing one and a plain file give the same empty list, so
    // a caller cannot tell these cases apart from the result.
    EXPECT_TRUE(mediaInFolder(t.path("subs")).isEmpty());
    EXPECT_TRUE(mediaInFolder(t.path("gone")).isEmpty());
    EXPECT_TRUE(mediaInFolder(t.path("plain.mkv")).isEmpty());
}

TEST(SidecarSubtitle, PrefersTheInterfaceLanguageThenNaturalOrder)
{
    TempTree t;
    const QString movie = t.file("movie.mkv");
    // A candidate starts with the film's base name in any case, followed by a dot, so "movie2.srt"
    // is out. "movie.txt" is out as well, although "txt" is among the subtitle extensions.
    t.file("movie.en.srt");
    t.file("Movie.fr.srt");
    t.file("movie.srt");
    t.file("movie2.srt");
    t.file("movie.txt");
    t.file("movie.forced.ass");
    t.folder("movie.zz.srt"); // a folder is not a candidate

    EXPECT_EQ(sidecarSubtitle(movie, "fr"), t.path("Movie.fr.srt"));
    EXPECT_EQ(sidecarSubtitle(movie, "en"), t.path("movie.en.srt"));
    // No file is marked "de", so the names are compared: after "movie." come "en", "forced", "fr"
    // and "srt", and "en" is the lowest.
    EXPECT_EQ(sidecarSubtitle(movie, "de"), t.path("movie.en.srt")); // first in natural order

    // Without a language: the interface's.
    Settings::instance()->update({.lang = "fr"});
    // The setting is read at the time of the call, so the same call gives another file once the
    // language changes. Settings are shared by the whole process, and the change outlasts this
    // test.
    EXPECT_EQ(sidecarSubtitle(movie), t.path("Movie.fr.srt"));
    Settings::instance()->update({.lang = "en"});
    EXPECT_EQ(sidecarSubtitle(movie), t.path("movie.en.srt"));

    TempTree u;
    const QString other = u.file("Other.MP4");
    u.file("other.forced.ass");
    u.file("other.srt");
    // The plain "other.srt" gets no preference for matching the film's name exactly: "forced"
    // sorts before "srt", so the other file wins.
    EXPECT_EQ(sidecarSubtitle(other, "fr"), u.path("other.forced.ass"));
}

TEST(SidecarSubtitle, NoneForLinksMissingFoldersAndNoCandidates)
{
    TempTree t;
    const QString movie = t.file("movie.mkv");
    t.file("movie.txt");
    t.file("movie2.srt");
    EXPECT_EQ(sidecarSubtitle(movie, "fr"), std::nullopt);
    EXPECT_EQ(sidecarSubtitle("http://example.com/movie.mkv", "fr"), std::nullopt);
    EXPECT_EQ(sidecarSubtitle(t.path("gone/movie.mkv"), "fr"), std::nullopt);
}

// ---- playlist files -------------------------------------------------------------------------

TEST(PlaylistRead, BomAndCrLfReadTheSameAsPlainText)
{
    TempTree t;
    const QByteArray body = "#EXTM3U\n#EXTINF:12,Title\n/music/a.mp3\n\n  /music/b.mp3  \n";
    QByteArray windows = "\xEF\xBB\xBF" + body;
    // The body has no CR yet, so this turns each LF into one CR LF pair without doubling any.
    windows.replace("\n", "\r\n");
    const auto plain = readPlaylist(t.file("plain.m3u8", body));
    const auto bom = readPlaylist(t.file("bom.m3u8", windows));
    ASSERT_TRUE(plain.has_value());
    // The contents are checked here because two empty results would also be equal in the
    // comparison below.
    EXPECT_EQ(*plain, QStringList({"/music/a.mp3", "/music/b.mp3"}));
    EXPECT_EQ(bom, plain);
}

TEST(PlaylistRead, LegacyEightBitFileIsReadAsLatin1)
{
    TempTree t;
    // Byte 0xE9 followed by 't' is not valid UTF-8. Latin-1 maps each byte to the character of the
    // same number, so 0xE9 becomes "é" and 0xEE becomes "î", and no byte can fail.
    const auto got =
        readPlaylist(t.file("old.m3u", "/music/Chanson d'\xE9t\xE9.mp3\r\n/music/Ma\xEEtre.mp3\r\n"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringList({QString::fromUtf8("/music/Chanson d'\u00e9t\u00e9.mp3"),
                                 QString::fromUtf8("/music/Ma\u00eetre.mp3")}));
    // A byte-order mark in front of a legacy byte must not become part of the first entry.
    const auto marked = readPlaylist(t.file("marked.m3u", "\xEF\xBB\xBF/music/\xE9t\xE9.mp3\n"));
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(*marked, QStringList({QString::fromUtf8("/music/\u00e9t\u00e9.mp3")}));
}

TEST(PlaylistRead, UnicodeFilesWithAByteOrderMarkAreReadInTheirEncoding)
{
    // What Windows Notepad saves as "Unicode" (UTF-16 LE with its mark, CR LF), its big-endian
    // form, UTF-32 with either mark, and UTF-8 with its mark: all the same entries, accents and a
    // character beyond the BMP included, with no NUL anywhere.
    TempTree t;
    const QString text =
        QString::fromUtf8("#EXTM3U\r\n/music/\u00c9t\u00e9 \U0001F3B5.mp3\r\nsub\\Caf\u00e9.mp3\r\n");
    const auto encode = [&](QStringConverter::Encoding e) {
        // QStringEncoder writes no mark unless asked, and it keeps state between calls, with the
        // mark going out at the start only. A new encoder for each case gives each file its own
        // mark.
        QStringEncoder encoder(e, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    const QStringList expected = {QString::fromUtf8("/music/\u00c9t\u00e9 \U0001F3B5.mp3"),
                                  t.path(QString::fromUtf8("Music/sub/Caf\u00e9.mp3"))};
    const struct
    {
        const char *name;
        QStringConverter::Encoding encoding;
    } cases[] = {{"utf16le", QStringConverter::Utf16LE},
                 {"utf16be", QStringConverter::Utf16BE},
                 {"utf32le", QStringConverter::Utf32LE},
                 {"utf32be", QStringConverter::Utf32BE},
                 {"utf8", QStringConverter::Utf8}};
    for (const auto &c : cases) {
        const QByteArray bytes = encode(c.encoding);
        // In UTF-16 and UTF-32 the plain letters contain zero bytes. If none were there, the
        // encoding would not have taken place and the case would prove nothing.
        ASSERT_TRUE(c.encoding == QStringConverter::Utf8 || bytes.contains('\0'));
        EXPECT_EQ(readPlaylist(t.file(QStringLiteral("Music/%1.m3u").arg(QLatin1String(c.name)), bytes)),
                  expected)
            << c.name;
    }
}

TEST(PlaylistRead, EntriesAreResolvedAgainstThePlaylistsFolder)
{
    TempTree t;
    const QString list = t.file("Music/list.m3u", "sub\\song.mp3\r\n"
                                                  "..\\other.mp3\n"
                                                  "./x/../y/./z.mp3\n"
                                                  "file:///C:/My%20Music/a.mp3\n"
                                                  "file:///home/u/My%20Music/b.mp3\n"
                                                  "http://radio.example/live\n"
                                                  "/abs/kept/../as/written.mp3\n"
                                                  "C:\\Music\\abs.mp3\n"
                                                  "\\\\server\\share\\c.mp3\n"
                                                  "D:rel.mp3\n");
    const auto got = readPlaylist(list);
    ASSERT_TRUE(got.has_value());
    // Relative entries are joined to this folder and their "." and ".." steps worked out, so
    // "./x/../y/./z.mp3" becomes "y/z.mp3". File links are decoded into local paths, with
    // backslashes when they name a drive. Absolute entries stay as written, ".." included.
    // "D:rel.mp3" has no slash after the colon, so it is taken as a relative file name.
    const QString base = t.path("Music");
    EXPECT_EQ(*got, QStringList({base + "/sub/song.mp3", t.root() + "/other.mp3", base + "/y/z.mp3",
                                 "C:\\My Music\\a.mp3", "/home/u/My Music/b.mp3", "http://radio.example/live",
                                 "/abs/kept/../as/written.mp3", "C:\\Music\\abs.mp3",
                                 "\\\\server\\share\\c.mp3", base + "/D:rel.mp3"}));
}

TEST(PlaylistRead, RelativeEntriesNeverClimbAboveTheRoot)
{
    TempTree t;
    // There are more steps up than the temporary folder is deep. The surplus ones are dropped at
    // the root, leaving "/top.mp3" with no ".." in it.
    const auto got =
        readPlaylist(t.file("Music/list.m3u", "a.mp3\n..\\..\\..\\..\\..\\..\\..\\..\\..\\top.mp3\n"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringList({t.path("Music/a.mp3"), "/top.mp3"}));
}

TEST(PlaylistRead, BackslashPlaylistPathFindsItsFolder)
{
    // "D:\Music\list.m3u" is one odd file name on Linux, but its folder part is still "D:\Music\".
    TempTree t;
    const QString previous = QDir::currentPath();
    // The reader gets the bare name below, which can be found only from the folder that holds the
    // file.
    ASSERT_TRUE(QDir::setCurrent(t.root()));
    t.file("D:\\Music\\list.m3u", "sub\\song.mp3\r\n..\\other.mp3\r\n");
    const auto got = readPlaylist("D:\\Music\\list.m3u");
    // The current folder belongs to the whole process. It is put back before the next ASSERT,
    // which would otherwise return early and leave later tests in a deleted folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(got.has_value());
    const QString sep = QDir::separator();
    EXPECT_EQ(*got,
              QStringList({"D:" + sep + "Music" + sep + "sub" + sep + "song.mp3", "D:" + sep + "other.mp3"}));
}

TEST(PlaylistRead, PlsKeepsTheFileEntriesInFileOrder)
{
    TempTree t;
    // The extension and the "File" key match in any case, and blanks around the key and value are
    // dropped. The number must be there but does not sort, so File2 stays ahead of file1. "File="
    // and "Filex=" have no number and are skipped.
    const auto got = readPlaylist(t.file("radio.PLS", "[playlist]\n"
                                                      "File2=/music/second.mp3\n"
                                                      "Title2=Second\n"
                                                      "Length2=-1\n"
                                                      "file1 =  http://radio.example/a  \n"
                                                      "NumberOfEntries=2\n"
                                                      "Version=2\n"
                                                      "File=/no/number.mp3\n"
                                                      "Filex=/not/a/file.mp3\n"));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringList({"/music/second.mp3", "http://radio.example/a"}));
}

TEST(PlaylistRead, NothingToExpandGivesNone)
{
    TempTree t;
    // The result is none, not an empty list. In the HLS file "seg1.ts" would look like an entry,
    // but the "#EXT-X-" tag rules out the whole file. The xspf and cue files hold a line that
    // would count in an M3U, yet their extensions are not read as lists here.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"comments.m3u", "#EXTM3U\n#EXTINF:1,x\n# just a note\n[section]\n"},
        {"empty.m3u8", ""},
        {"blank.m3u", "\r\n \t\r\n\n"},
        {"hls.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\nseg1.ts\n"},
        {"nofile.pls", "[playlist]\nTitle1=x\nNumberOfEntries=1\n"},
        {"list.xspf", "<playlist/>\n/music/a.mp3\n"},
        {"list.cue", "/music/a.mp3\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readPlaylist(t.file(c.name, c.bytes)), std::nullopt) << c.name;
    EXPECT_EQ(readPlaylist(t.path("missing.m3u")), std::nullopt);
    EXPECT_EQ(readPlaylist("http://example.com/list.m3u"), std::nullopt);
    t.folder("folder.m3u");
    EXPECT_EQ(readPlaylist(t.path("folder.m3u")), std::nullopt);
}

TEST(PlaylistRead, MalformedInputNeverBreaksTheReader)
{
    TempTree t;

    // Binary junk: whatever comes out, no crash, and no line terminator inside an entry.
    std::mt19937 rng(42);
    QByteArray junk(256 * 1024, '\0');
    for (char &c : junk)
        c = char(rng() & 0xFF);
    // Both outcomes are accepted, since random bytes may or may not contain something that looks
    // like an entry. The checks apply to whatever is returned.
    const auto fromJunk = readPlaylist(t.file("junk.m3u", junk));
    if (fromJunk) {
        for (const QString &e : *fromJunk) {
            EXPECT_FALSE(e.contains(u'\n') || e.contains(u'\r'));
            EXPECT_FALSE(e.isEmpty());
        }
    }

    // Lone CR line ends (classic Mac OS).
    EXPECT_EQ(readPlaylist(t.file("cr.m3u", "#EXTM3U\r/m/a.mp3\r/m/b.mp3\r\r/m/c.mp3")),
              QStringList({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));

    // A line holding a NUL names no file (every layer below would cut it there, and the cut name
    // could be the playlist's own folder): it is left out, the rest is still read.
    const auto nul =
        readPlaylist(t.file("nul.m3u", QByteArray("/m/a\0b.mp3\n/m/c.mp3\nfile:///m/d%00e.mp3\n", 40)));
    // The length of 40 is given because a QByteArray made from a plain literal would end at the
    // first NUL: the lines are 11, 9 and 20 bytes long. The third line holds its NUL as "%00",
    // which appears only once the link is decoded, so it is dropped too.
    EXPECT_EQ(nul, QStringList{"/m/c.mp3"});

    // 100 000 entries, in order.
    QByteArray big = "#EXTM3U\n";
    for (int i = 0; i < 100000; ++i)
        big += "/music/track " + QByteArray::number(i) + ".mp3\n";
    const auto many = readPlaylist(t.file("many.m3u8", big));
    ASSERT_TRUE(many.has_value());
    ASSERT_EQ(many->size(), 100000);
    EXPECT_EQ(many->front(), "/music/track 0.mp3");
    EXPECT_EQ(many->back(), "/music/track 99999.mp3");

    // A huge file (sparse, so it costs no disk) is not a playlist.
    const QString huge = t.file("huge.m3u", "/m/a.mp3\n");
    // The first line is a good entry, so what makes this none is the 512 MiB of zeros that
    // truncate() puts behind it.
    ASSERT_EQ(truncate(qPrintable(huge), qint64(512) * 1024 * 1024), 0);
    EXPECT_EQ(readPlaylist(huge), std::nullopt);
}

TEST(PlaylistExport, WritesTheHeaderAndEntriesWithCrLf)
{
    TempTree t;
    const QString out = t.path("out.m3u8");
    ASSERT_TRUE(testfiles::write(out, QByteArray(4096, 'x'))); // replaced whole, not overwritten in place
    // Entries go out exactly as given, with backslashes kept and no percent-encoding, in UTF-8
    // without a mark.
    const QStringList refs{QString::fromUtf8("C:\\Musique\\\u00e9t\u00e9.mp3"), "http://radio.example/live"};
    ASSERT_TRUE(exportM3u(out, refs));
    EXPECT_EQ(testfiles::read(out), QByteArray("#EXTM3U\r\nC:\\Musique\\\xC3\xA9t\xC3\xA9.mp3\r\n"
                                               "http://radio.example/live\r\n"));

    const QString empty = t.path("empty.m3u8");
    ASSERT_TRUE(exportM3u(empty, {}));
    // With no entries the header is followed by one blank line. The reader skips both, so reading
    // this file back gives none instead of an empty list.
    EXPECT_EQ(testfiles::read(empty), QByteArray("#EXTM3U\r\n\r\n"));
}

TEST(PlaylistExport, ReadsBackToTheSameListAndReportsWriteFailures)
{
    TempTree t;
    // These are absolute paths and a link, which the reader leaves alone. A relative entry would
    // come back joined to the playlist's folder and the two lists would differ.
    const QStringList refs{"/music/a b.mp3", QString::fromUtf8("/musique/\u00e9t\u00e9.flac"),
                           "https://x.example/s"};
    const QString out = t.path("round.m3u8");
    ASSERT_TRUE(exportM3u(out, refs));
    EXPECT_EQ(readPlaylist(out), refs);

    // Missing parent folders are not created, and a folder already standing at the target is not
    // replaced. Both are told to the caller by false.
    EXPECT_FALSE(exportM3u(t.path("no/such/folder/x.m3u8"), refs));
    t.folder("taken.m3u8");
    EXPECT_FALSE(exportM3u(t.path("taken.m3u8"), refs));
}
