// Nothing lost: settings.json, history.json and playlists.json are replaced through a flushed
// temporary file, so a write that fails half-way (here: the file-size limit of the process, which
// stops a write mid-file the way a full disk does) leaves the previous file exactly as it was.
#include "history.h"
#include "json_file.h"
#include "library.h"
#include "playlists.h"
#include "settings.h"
#include "test_files.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "whole_file.h"

namespace {

// Limits the size of any file this process writes; writes past it fail with EFBIG.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

QStringList folderEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(NothingLost, TheInjectedFailureReallyBreaksAnInPlaceWrite)
{
    // Guards the other tests: under the limit, writing in place leaves a truncated file behind.
    QTemporaryDir dir;
    const QString path = dir.path() + "/victim.json";
    ASSERT_TRUE(testfiles::write(path, QByteArray(200, 'a')));
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(300, 'b'));
        f.close();
    }
    EXPECT_EQ(testfiles::read(path), QByteArray(64, 'b'));
}

TEST(NothingLost, FailedAtomicWriteKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.json";
    ASSERT_TRUE(JsonFile::writeAtomically(path, QByteArray(100, 'x')));
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(JsonFile::writeAtomically(path, QByteArray(300, 'y')));
    }
    EXPECT_EQ(testfiles::read(path), QByteArray(100, 'x'));
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"data.json"});

    // A folder that cannot be created (a file is in the way) fails cleanly too.
    EXPECT_FALSE(JsonFile::writeAtomically(path + "/inside.json", "{}"));
    // So does a target that is a folder.
    QDir().mkpath(dir.path() + "/folder.json");
    EXPECT_FALSE(JsonFile::writeAtomically(dir.path() + "/folder.json", "{}"));
}

TEST(NothingLost, SettingsFileSurvivesAFailedSave)
{
    QTemporaryDir dir;
    Settings s(dir.path(), "fr_FR");
    s.update({.accent = "teal"});
    s.saveNow();
    const auto before = testfiles::read(s.filePath());
    ASSERT_TRUE(before.has_value());

    QSignalSpy saved(&s, &Settings::saved);
    s.update({.lang = "en", .sidebar = false});
    {
        FileSizeLimit limit(20);
        ASSERT_TRUE(limit.ok());
        s.saveNow();
    }
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(testfiles::read(s.filePath()), before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"settings.json"});
    Settings reread(dir.path(), "en_US");
    reread.load();
    EXPECT_EQ(reread.accent(), "teal");
    EXPECT_EQ(reread.lang(), "fr");

    // The values stayed in memory; the next save writes them.
    EXPECT_EQ(s.lang(), "en");
    s.saveNow();
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(testfiles::read(s.filePath()), s.toJson());
}

// The program ending (a signal, the end of the session) finishes what is pending: the settings'
// timer would never fire, a history write would die with its worker.
TEST(NothingLost, PendingWritesAreFinishedWhenTheProgramEnds)
{
    QTemporaryDir dir;
    Settings s(dir.path(), "fr_FR");
    QSignalSpy settingsSaved(&s, &Settings::saved);
    s.flush();
    EXPECT_EQ(settingsSaved.count(), 0) << "nothing was pending";
    s.rememberVolume(42.5);
    ASSERT_TRUE(s.savePending());
    s.flush();
    EXPECT_FALSE(s.savePending());
    EXPECT_EQ(testfiles::read(s.filePath()), s.toJson());
    EXPECT_EQ(settingsSaved.count(), 1);

    History h(dir.path());
    QSignalSpy historySaved(&h, &History::saved);
    h.touch("/a.mkv");                    // a background pass runs
    h.progress("/a.mkv", 30'000, 60'000); // and one more is due
    ASSERT_TRUE(h.isSaving());
    h.flush();
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.isSaving(); }, 10000));
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson()) << "an older pass replaced it";
    const int writes = historySaved.count();
    h.flush();
    EXPECT_EQ(historySaved.count(), writes) << "nothing was pending";
}

TEST(NothingLost, HistoryFileSurvivesFailedBackgroundAndClosingSaves)
{
    QTemporaryDir dir;
    History h(dir.path());
    h.touch("/films/a.mkv");
    h.progress("/films/a.mkv", 600'000, 3'600'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.isSaving(); }, 10000));
    const auto before = testfiles::read(h.filePath());
    ASSERT_TRUE(before.has_value());

    {
        FileSizeLimit limit(40);
        ASSERT_TRUE(limit.ok());
        h.touch("/films/b.mkv");
        h.progress("/films/b.mkv", 60'000, 3'600'000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !h.isSaving(); }, 10000));
        h.saveNow();
    }
    EXPECT_EQ(testfiles::read(h.filePath()), before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"history.json"});
    History reread(dir.path());
    reread.load();
    EXPECT_EQ(reread.resumeAt("/films/a.mkv"), 600'000);

    // Memory is authoritative: the next change writes everything.
    h.progress("/films/b.mkv", 61'000, 3'600'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.isSaving(); }, 10000));
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson());
}

TEST(NothingLost, PlaylistsFileSurvivesAFailedSave)
{
    QTemporaryDir dir;
    Playlists p(dir.path());
    p.save("Keep", {"/a.mp3", "/b.mp3"});
    const auto before = testfiles::read(p.filePath());
    ASSERT_TRUE(before.has_value());
    {
        FileSizeLimit limit(30);
        ASSERT_TRUE(limit.ok());
        p.save("New", {"/c.mp3", "/d.mp3", "/e.mp3"});
    }
    EXPECT_EQ(testfiles::read(p.filePath()), before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"playlists.json"});
    EXPECT_EQ(p.lists().size(), 2);

    p.rename(p.find("new"), "Newer");
    Playlists reread(dir.path());
    reread.load();
    ASSERT_EQ(reread.lists().size(), 2);
    EXPECT_EQ(reread.lists()[0]->name, "Newer");
}

TEST(NothingLost, StoresKeepWorkingWhenTheDataFolderCannotBeCreated)
{
    QTemporaryDir dir;
    const QString blocked = dir.path() + "/a file";
    ASSERT_TRUE(testfiles::write(blocked, "not a folder"));
    const QString data = blocked + "/KAVRO PLAYER";

    Settings s(data, "fr_FR");
    QSignalSpy settingsSaved(&s, &Settings::saved);
    s.update({.dark = false});
    s.saveNow();
    EXPECT_EQ(settingsSaved.count(), 0);
    EXPECT_FALSE(s.dark());

    History h(data);
    QSignalSpy historySaved(&h, &History::saved);
    h.touch("/a.mkv");
    h.touch("/b.mkv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.isSaving(); }, 10000));
    h.saveNow();
    EXPECT_EQ(historySaved.count(), 0);
    EXPECT_EQ(h.entries().size(), 2);

    Playlists p(data);
    p.save("List", {"/a.mkv"});
    EXPECT_EQ(p.lists().size(), 1);
    EXPECT_EQ(testfiles::read(blocked), QByteArray("not a folder"));
}

TEST(NothingLost, PlaylistExportReportsAShortWriteAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out.m3u8";
    ASSERT_TRUE(library::exportM3u(out, {"/old.mp3"}));
    const auto before = testfiles::read(out);
    {
        FileSizeLimit limit(24);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(library::exportM3u(out, {"/a/rather/long/path/to/a/song.mp3", "/another.mp3"}));
    }
    EXPECT_EQ(testfiles::read(out), before);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.m3u8"});
}

// The address space the process has mapped, in bytes (VmSize).
static rlim_t mappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:"))
            return rlim_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

// Reading a store or a playlist of a few bytes used to reserve the whole size limit first
// (128 MiB for a store, 64 MiB for a playlist). A child process with only 32 MiB of address space
// to spare reads both.
TEST(DataFileReads, SmallFilesAreReadWithoutReservingTheLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("settings.json"));
    const QString playlist = dir.filePath(QStringLiteral("list.m3u8"));
    ASSERT_TRUE(testfiles::write(store, R"({"lang":"fr"})"));
    ASSERT_TRUE(testfiles::write(playlist, "a.mkv\nb.mkv\n"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = mappedBytes() + (rlim_t(32) << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        const auto json = JsonFile::read(store);
        const auto entries = library::readPlaylist(playlist);
        _exit(json && *json == R"({"lang":"fr"})" && entries && entries->size() == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// readAtMost: the whole file across many pieces, nothing past the limit, and an empty file.
TEST(DataFileReads, ReadAtMostReadsWholeFilesUpToTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray big;
    for (int i = 0; big.size() < 300'000; ++i)
        big += QByteArray::number(i) + ',';
    const struct
    {
        QByteArray bytes;
        qint64 limit;
        bool read;
    } cases[] = {
        {big, big.size(), true},
        {big, big.size() - 1, false},
        {"", 0, true},
        {"x", 0, false},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("f"));
        ASSERT_TRUE(testfiles::write(path, c.bytes));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto got = wholefile::readAtMost(file, c.limit);
        EXPECT_EQ(got.has_value(), c.read) << c.bytes.size() << " bytes, limit " << c.limit;
        if (got && c.read) {
            EXPECT_EQ(*got, c.bytes);
        }
    }
}
