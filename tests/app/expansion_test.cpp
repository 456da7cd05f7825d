// What a list of references opens as: nested playlists with loops, the depth limit, the entry
// limit, and files that are never read (FIFOs, devices, names too long), on real files in a private
// temporary folder.
#include "expansion.h"
#include "library.h"
#include "settings.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace library;
using namespace Qt::StringLiterals;

namespace {

class Tree
{
public:
    QString path(const QString &rel) const { return m_dir.path() + u'/' + rel; }
    QString file(const QString &rel, const QByteArray &bytes = {}) const
    {
        const QString p = path(rel);
        EXPECT_TRUE(testfiles::write(p, bytes)) << p.toStdString();
        return p;
    }
    // A FIFO nobody writes to: opening it to read waits for ever.
    QString fifo(const QString &rel)
    {
        const QString p = path(rel);
        EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        m_fifos << p;
        return p;
    }
    ~Tree()
    {
        // A reader still blocked on a FIFO (the fault under test) gets its end of file, so that the
        // test can fail instead of hanging.
        for (const QString &p : std::as_const(m_fifos)) {
            const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

private:
    QTemporaryDir m_dir;
    QStringList m_fifos;
};

// expand() on a worker, given at most 10 s: a reader stuck on a FIFO shows as a time-out.
std::optional<Expansion> expandWithin(const QStringList &refs, const ExpansionLimits &limits = {})
{
    auto task = std::async(std::launch::async, [refs, limits] { return expand(refs, limits); });
    if (task.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::thread([t = std::move(task)]() mutable { t.wait(); }).detach();
        return std::nullopt;
    }
    return task.get();
}

bool anyPlaylistFile(const QStringList &media)
{
    return std::any_of(media.begin(), media.end(), [](const QString &m) {
        const QString ext = extOf(m);
        return !isUrl(m) && (ext == u"m3u" || ext == u"m3u8" || ext == u"pls");
    });
}

} // namespace

TEST(Expansion, APlaylistThatNamesItselfGivesItsPlayableEntries)
{
    Tree t;
    // Itself under several spellings, and through a symbolic link.
    const QString self =
        t.file("self.m3u", "self.m3u\none.mkv\n./self.m3u\nsub/../self.m3u\nalias.m3u\ntwo.mkv\n");
    ASSERT_EQ(::symlink("self.m3u", QFile::encodeName(t.path("alias.m3u")).constData()), 0);
    // Two playlists naming each other.
    const QString a = t.file("a.m3u8", "#EXTM3U\nb.pls\na1.mkv\n");
    t.file("b.pls", "[playlist]\nFile1=a.m3u8\nFile2=b1.mkv\n");

    const auto got = expandWithin({self, a});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->media,
              QStringList({t.path("one.mkv"), t.path("two.mkv"), t.path("b1.mkv"), t.path("a1.mkv")}));
    EXPECT_FALSE(anyPlaylistFile(got->media));
    EXPECT_EQ(got->skipped, 0);
    EXPECT_TRUE(got->notice().isEmpty());
}

TEST(Expansion, NestedPlaylistsAndFoldersExpandInPlaceUpToTheDepthLimit)
{
    Tree t;
    t.file("shows/ep10.mkv");
    t.file("shows/ep9.mkv");
    t.file("inner.pls", "[playlist]\nFile1=y.mkv\n");
    t.file("hls.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:10\nseg.ts\n");
    const QString outer =
        t.file("outer.m3u", "x.mkv\ninner.pls\nshows\nhls.m3u8\nhttp://radio.example/live.m3u\n"
                            "missing.m3u\nz.mkv\n");
    // The same playlist given twice plays twice; a subtitle on its own is set apart.
    const QString srt = t.file("movie.srt");
    const auto got = expandWithin({outer, t.path("inner.pls"), srt});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->media,
              QStringList({t.path("x.mkv"), t.path("y.mkv"), t.path("shows/ep9.mkv"),
                           t.path("shows/ep10.mkv"), t.path("hls.m3u8"), u"http://radio.example/live.m3u"_s,
                           t.path("missing.m3u"), t.path("z.mkv"), t.path("y.mkv")}));
    EXPECT_EQ(got->subtitles, QStringList{srt});

    // A chain of 20 playlists, each naming one clip and the next: 16 levels are expanded.
    for (int i = 0; i < 20; ++i)
        t.file(u"c%1.m3u"_s.arg(i), u"e%1.mkv\nc%2.m3u\n"_s.arg(i).arg(i + 1).toUtf8());
    const auto chain = expandWithin({t.path("c0.m3u")});
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->media.size(), 16);
    EXPECT_EQ(chain->media.back(), t.path("e15.mkv"));
    EXPECT_FALSE(anyPlaylistFile(chain->media));
}

TEST(Expansion, OneExpansionStopsAtTheEntryLimitWithANotice)
{
    Tree t;
    QByteArray big = "#EXTM3U\n";
    for (int i = 0; i < 100'001; ++i)
        big += "/music/" + QByteArray::number(i) + ".mp3\n";
    const QString list = t.file("big.m3u8", big);
    t.file("more/a.mkv");

    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    const auto got = expandWithin({list, t.path("more"), u"http://example.com/x"_s});
    ASSERT_TRUE(got);
    ASSERT_EQ(got->media.size(), 100'000);
    EXPECT_EQ(got->media.back(), u"/music/99999.mp3"_s);
    EXPECT_TRUE(got->capped);
    EXPECT_EQ(got->notice(), u"Only the first 100,000 items were added"_s);
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    EXPECT_EQ(got->notice(), u"Seuls les 100\u202F000 premiers éléments ont été ajoutés"_s);
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});

    // A folder is cut at the limit too, and what follows is not looked at.
    const auto small = expandWithin({t.path("more"), list}, ExpansionLimits{.maxEntries = 3});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->media, QStringList({t.path("more/a.mkv"), u"/music/0.mp3"_s, u"/music/1.mp3"_s}));
    EXPECT_TRUE(small->capped);
}

TEST(Expansion, FifosDevicesAndNamesTooLongAreLeftOutUnreadWithANoticeNamingThem)
{
    Tree t;
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    const QString clip = t.file("clip.mkv");
    const QString fifoList = t.fifo("pipe.m3u");
    const QString fifoClip = t.fifo("pipe.mkv");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(t.path("zero.m3u")).constData()), 0);
    // One name past 255 bytes, and a path past 4095 bytes made of short names.
    const QString longName = u"/tmp/"_s + QString(300, u'n') + u".mkv"_s;
    QString longPath = u"/tmp"_s;
    while (longPath.size() < 5052)
        longPath += u'/' + QString(200, u'p');
    longPath += u"/end.mkv"_s;
    // Inside a playlist as well, with a NUL written as a file link.
    const QString list =
        t.file("list.m3u", "inner.mkv\n" + longName.toUtf8() + "\npipe.mkv\nfile:///tmp/a%00b.mkv\n");

    const auto got = expandWithin({fifoList, clip, fifoClip, t.path("zero.m3u"), longName, longPath, list});
    ASSERT_TRUE(got) << "a FIFO or a device was read";
    EXPECT_EQ(got->media, QStringList({clip, t.path("inner.mkv")}));
    EXPECT_EQ(got->skipped, 7);
    EXPECT_EQ(got->notice(), u"Not a regular file, left out: pipe (and 6 more)"_s);

    // The name of one too long is cut for the notice, keeping its start and its end.
    const auto one = expandWithin({longName});
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->media.isEmpty());
    const QString expected =
        u"Name too long, left out: "_s + QString(30, u'n') + QChar(0x2026) + QString(29, u'n');
    EXPECT_EQ(one->notice(), expected);

    // Nothing that may read is done on the caller's thread.
    EXPECT_TRUE(needsReading(t.path("list.m3u")));
    t.file("folder/x.mkv");
    EXPECT_TRUE(needsReading(t.path("folder")));
    for (const QString &ref : {clip, fifoClip, longName, u"http://example.com/a.m3u"_s})
        EXPECT_FALSE(needsReading(ref)) << ref.toStdString();
}
