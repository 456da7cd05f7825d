// The playlist card's actions and the quick-access tile's actions with the real play queue
// controller and libmpv, the dialogs answered by the test, on real files in private folders.
#include "fake_window_service.h"
#include "history.h"
#include "media_fixtures.h"
#include "open_commands.h"
#include "player_controller.h"
#include "playlist_card_actions.h"
#include "playlists.h"
#include "qt_path.h"
#include "scripted_dialogs.h"
#include "settings.h"
#include "shell_state.h"
#include "toast_model.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Waits for the future and returns false if it is still unfinished after timeoutMs (20 seconds by
// default), so a stuck action fails its test instead of hanging the run. The calls here sit in
// ASSERT_TRUE because the lines after them read the queue, the store or the toast, which are
// settled only when the action has ended.
template <typename T> bool finish(const QFuture<T> &future, int timeoutMs = 20000)
{
    return waitFor([&] { return future.isFinished(); }, timeoutMs);
}

// An unreadable file gives a marker text and not an empty array, so a missing export cannot be
// mistaken for an empty one and the failed comparison says what happened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// As root, file permissions bind only without the capability to override them: it is dropped from
// this thread (the one that writes the export) for the scope, as every ordinary user runs.
class WithoutWriteOverride
{
public:
    // Both system calls may fail. In either case m_dropped stays false, the capabilities are left
    // as they were and the destructor does nothing, so the test has to probe whether permissions
    // really bind.
    WithoutWriteOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the capability interface splits the 64 bits over two 32-bit structures, so
        // both must be passed even though only the first one changes.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32, which puts their bits in the first structure.
        // Only the effective set is reduced: the permitted set keeps them, and without that the
        // destructor could not raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutWriteOverride()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // A pid of 0 means the calling thread, so other threads keep their capabilities. The object
    // must therefore be destroyed on the thread that created it.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};

struct CardActions : ::testing::Test
{
    MediaFixtures media;
    ScriptedDialogs dialogs;
    FakeWindowService window;
    // Declared after the dialogs and the window service, so it is destroyed before them: the shell
    // is given their addresses and must not outlive them.
    std::unique_ptr<ShellState> shell;

    void SetUp() override
    {
        // Settings and playlists are singletons that outlive each test. The expected texts are
        // English, and some tests end with the language set to French, so it is set again here.
        Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
        for (const SavedPlaylistPtr &p : Playlists::instance()->lists())
            Playlists::instance()->remove(p);
        // The shell is built anew for each test, once the language is set and the store is empty.
        // The scripted dialogs and the fake window service are put in place before start().
        shell = std::make_unique<ShellState>();
        shell->setDialogs(&dialogs);
        shell->setWindowService(&window);
        shell->start();
    }
    PlaylistCardActions &actions() const { return *shell->playlistActions(); }
    PlayerController &controller() const { return *shell->controller(); }
    // Gives an empty string when no toast is shown, whatever text the model still holds, so
    // comparing with QString() checks that nothing is being said.
    QString toast() const { return shell->toast()->shown() ? shell->toast()->text() : QString(); }
    // Returns the entry found in the store under that name, not a separate object, so a test can
    // hold it and see a later rename through it.
    SavedPlaylistPtr save(const QString &name, const QStringList &items)
    {
        Playlists::instance()->save(name, items);
        return Playlists::instance()->find(name);
    }
};

} // namespace

TEST_F(CardActions, PlaySkipsMissingFilesAndSaysSoWhenNoneRemain)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv"));
    const QString gone = q(media.missing("gone.mkv"));
    // The order is neither alphabetical nor the order of creation, so the expected queue {b, a}
    // shows that the saved order is kept once the missing first entry is dropped.
    const auto list = save(u"Mixed"_s, {gone, b, a});

    ASSERT_TRUE(finish(actions().playAsync(list)));
    EXPECT_EQ(controller().queue(), (QStringList{b, a}));
    // A duration above zero appears only when the player has really opened the file, so this
    // checks that playback moved on to b, and not just that the queue was filled.
    EXPECT_TRUE(waitFor([&] { return controller().current() == b && controller().player()->duration() > 0; }));
    EXPECT_EQ(toast(), QString());

    // Nothing left to play: the queue stays as it was and the notice says why.
    const auto lost = save(u"Lost"_s, {gone, q(media.missing("other.mp3"))});
    ASSERT_TRUE(finish(actions().playAsync(lost)));
    EXPECT_EQ(controller().queue(), (QStringList{b, a}));
    EXPECT_EQ(toast(), u"The files of this playlist cannot be found."_s);
    // The language changes while the shell is running, and the next notice must follow it: the
    // text is chosen when the notice is given, not when the shell starts.
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    ASSERT_TRUE(finish(actions().playAsync(lost)));
    EXPECT_EQ(toast(), u"Les fichiers de cette liste sont introuvables."_s);
}

TEST_F(CardActions, APlaylistOfLinksAlwaysPlays)
{
    // Nothing listens on port 9: the links do not work, but they are what the user saved.
    const QStringList links{u"http://127.0.0.1:9/a.mp4"_s, u"HTTP://127.0.0.1:9/b.mp4"_s};
    const auto list = save(u"Links"_s, links);
    ASSERT_TRUE(finish(actions().playAsync(list)));
    EXPECT_EQ(controller().queue(), links);
    // Only this one text is ruled out. The links cannot be opened, so another notice about the
    // failed playback may legitimately be on screen.
    EXPECT_NE(toast(), u"The files of this playlist cannot be found."_s);
}

TEST_F(CardActions, AddFilesAsksWithTwoGroupsAndAddsOnlyNewOnes)
{
    const auto list = save(u"Mine"_s, {u"/m/a.mkv"_s, u"/m/b.mkv"_s});
    // The pick holds one file already in the list (a) and one file twice (c). Of the four paths
    // only c and d are added, at the end and in the order they were picked.
    dialogs.files.push_back({u"/m/c.mkv"_s, u"/m/a.mkv"_s, u"/m/d.mp3"_s, u"/m/c.mkv"_s});
    ASSERT_TRUE(finish(actions().addFilesAsync(list)));
    EXPECT_EQ(Playlists::instance()->find(u"Mine"_s)->items,
              (QStringList{u"/m/a.mkv"_s, u"/m/b.mkv"_s, u"/m/c.mkv"_s, u"/m/d.mp3"_s}));
    ASSERT_EQ(dialogs.openCalls.size(), 1);
    const auto &call = dialogs.openCalls.first();
    EXPECT_TRUE(call.multiple);
    ASSERT_EQ(call.groups.size(), 2);
    EXPECT_EQ(call.groups[0].label, u"Videos and music"_s);
    EXPECT_TRUE(call.groups[0].extensions.contains(u"mkv"_s) && call.groups[0].extensions.contains(u"flac"_s));
    // Playlist files are not offered here, as the entries to add are media.
    EXPECT_FALSE(call.groups[0].extensions.contains(u"m3u"_s));
    EXPECT_EQ(call.groups[1].label, u"All files"_s);
    // A group without extensions is the one that filters nothing.
    EXPECT_TRUE(call.groups[1].extensions.isEmpty());

    // Cancelled: nothing changes.
    const QByteArray before = Playlists::instance()->toJson();
    ASSERT_TRUE(finish(actions().addFilesAsync(list)));
    EXPECT_EQ(Playlists::instance()->toJson(), before);
}

TEST_F(CardActions, RenameAcceptsTheNameOfAnotherPlaylist)
{
    const auto first = save(u"First"_s, {u"/m/a.mkv"_s});
    const auto second = save(u"Second"_s, {u"/m/b.mkv"_s});
    dialogs.names.push_back(u"First"_s);
    ASSERT_TRUE(finish(actions().renameAsync(second)));
    EXPECT_EQ(dialogs.nameTitles, QStringList{u"Rename the playlist"_s});
    EXPECT_EQ(dialogs.nameInitials, QStringList{u"Second"_s});
    // Unlike saving under a name in use, renaming asks no replacement question. Two playlists may
    // then share a name, so the checks below use the held pointers: a search by name could not
    // tell them apart.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(second->name, u"First"_s);
    EXPECT_EQ(first->name, u"First"_s);
    EXPECT_EQ(Playlists::instance()->lists().size(), 2);

    // Cancelled: the name stays.
    ASSERT_TRUE(finish(actions().renameAsync(first)));
    EXPECT_EQ(first->name, u"First"_s);
}

TEST_F(CardActions, ExportWritesTheM3u8AndReportsAFileThatCannotBeWritten)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    // The name holds two characters that do not suit a file name. The colon and the slash each
    // become an underscore and the spaces stay, which gives "Trip_ a_b.m3u8" below.
    const auto list = save(u"Trip: a/b"_s, {u"/m/Été.mkv"_s, u"https://x/y?z=1"_s});

    dialogs.saveTargets.push_back(target.filePath(u"out.txt"_s));
    ASSERT_TRUE(finish(actions().exportAsync(list)));
    ASSERT_EQ(dialogs.saveCalls.size(), 1);
    EXPECT_EQ(dialogs.saveCalls[0].suggestedName, u"Trip_ a_b.m3u8"_s);
    ASSERT_EQ(dialogs.saveCalls[0].groups.size(), 1);
    EXPECT_EQ(dialogs.saveCalls[0].groups[0].label, u"Playlist"_s);
    EXPECT_EQ(dialogs.saveCalls[0].groups[0].extensions, QStringList{u"m3u8"_s});
    // The suffix is added to the chosen name and does not replace its own: out.txt becomes
    // out.txt.m3u8, and nothing may be left under the name without it.
    EXPECT_FALSE(QFileInfo::exists(target.filePath(u"out.txt"_s)));
    // The bytes fix the format: UTF-8 without a byte order mark (É is C3 89, é is C3 A9), CRLF
    // after every line, and links written unchanged.
    EXPECT_EQ(readAll(target.filePath(u"out.txt.m3u8"_s)),
              QByteArray("#EXTM3U\r\n/m/\xc3\x89t\xc3\xa9.mkv\r\nhttps://x/y?z=1\r\n"));
    EXPECT_EQ(toast(), u"Playlist exported"_s);

    // An existing .M3U is overwritten under its own name.
    QFile old(target.filePath(u"list.M3U"_s));
    // The old text is longer than its first replacement line, and the exact comparison below would
    // reveal any of it left behind.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old contents, longer than the new ones\n"));
    old.close();
    dialogs.saveTargets.push_back(old.fileName());
    ASSERT_TRUE(finish(actions().exportAsync(list)));
    EXPECT_EQ(readAll(old.fileName()), QByteArray("#EXTM3U\r\n/m/\xc3\x89t\xc3\xa9.mkv\r\nhttps://x/y?z=1\r\n"));

}

TEST_F(CardActions, ExportToAFolderThatCannotBeWrittenSaysSo)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const auto list = save(u"L"_s, {u"/m/a.mkv"_s});
    const QString locked = target.filePath(u"locked"_s);
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    // Declared after the temporary folder, so it is destroyed first, and the capabilities are back
    // before that folder is removed, even when an assertion ends the test early.
    WithoutWriteOverride asAUser;
    // Opening for writing would create the probe file, so success proves that permissions do not
    // bind here and the failure under test cannot be produced.
    if (QFile(locked + u"/probe"_s).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "file permissions are overridden here (root): the folder stays writable";
    const QByteArray store = Playlists::instance()->toJson();
    dialogs.saveTargets.push_back(locked + u"/x.m3u8"_s);
    ASSERT_TRUE(finish(actions().exportAsync(list)));
    EXPECT_EQ(toast(), u"This file cannot be written"_s);
    EXPECT_FALSE(QFileInfo::exists(locked + u"/x.m3u8"_s));
    EXPECT_EQ(Playlists::instance()->toJson(), store);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

TEST_F(CardActions, ExportToAFolderPathReportsTheFailure)
{
    // Works with any permissions: the chosen "file" is a folder, with the extension already right.
    QTemporaryDir target;
    // No suffix is added to this name, so the export tries to open the folder itself for writing,
    // which fails for every user, root included.
    ASSERT_TRUE(target.isValid() && QDir().mkpath(target.filePath(u"taken.m3u8"_s)));
    const auto list = save(u"L"_s, {u"/m/a.mkv"_s});
    dialogs.saveTargets.push_back(target.filePath(u"taken.m3u8"_s));
    ASSERT_TRUE(finish(actions().exportAsync(list)));
    EXPECT_EQ(toast(), u"This file cannot be written"_s);
    EXPECT_TRUE(QFileInfo(target.filePath(u"taken.m3u8"_s)).isDir());

    // Cancelled: nothing written, nothing said.
    shell->toast()->dismiss();
    ASSERT_TRUE(finish(actions().exportAsync(list)));
    EXPECT_EQ(toast(), QString());
}

TEST_F(CardActions, ExportSaysNothingOnceTheCardHasGone)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    const auto list = save(u"L"_s, {u"/m/a.mkv"_s});
    auto card = std::make_unique<QObject>();
    dialogs.saveTargets.push_back(target.filePath(u"a.m3u8"_s));
    // The card is destroyed between the request and the answer. The file is still written, since
    // the user chose it; only the notice tied to the card is dropped.
    dialogs.whileOpen = [&] { card.reset(); };
    ASSERT_TRUE(finish(actions().exportAsync(list, card.get())));
    EXPECT_TRUE(QFileInfo::exists(target.filePath(u"a.m3u8"_s)));
    EXPECT_EQ(toast(), QString());
}

TEST_F(CardActions, DeleteAsksFirstAndNeverTouchesTheMedia)
{
    const QString a = q(media.video("a.mkv"));
    const auto list = save(u"Keep me"_s, {a});
    const QByteArray bytes = readAll(a);

    dialogs.confirms.push_back(false);
    ASSERT_TRUE(finish(actions().deleteAsync(list)));
    EXPECT_EQ(dialogs.confirmTitles, QStringList{u"Delete the playlist?"_s});
    EXPECT_EQ(dialogs.questions, QStringList{u"\"Keep me\" will be deleted. Your files are not affected."_s});
    EXPECT_TRUE(Playlists::instance()->find(u"Keep me"_s));

    // The refused delete left the playlist in place, so the same entry serves for the French
    // question and the accepted delete.
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    dialogs.confirms.push_back(true);
    ASSERT_TRUE(finish(actions().deleteAsync(list)));
    EXPECT_EQ(dialogs.questions.last(), u"« Keep me » sera supprimée. Vos fichiers ne sont pas touchés."_s);
    EXPECT_FALSE(Playlists::instance()->find(u"Keep me"_s));
    EXPECT_EQ(readAll(a), bytes);
}

TEST_F(CardActions, ActionsAfterTheWindowsCloseRequestChangeNothing)
{
    const auto list = save(u"L"_s, {u"/m/a.mkv"_s});
    dialogs.names.push_back(u"Late"_s);
    dialogs.confirms.push_back(true);
    // Both queued answers would go through in an open window, so the unchanged name and the
    // surviving playlist come from the close request and not from a cancel.
    dialogs.whileOpen = [&] { shell->onWindowClose(); };
    ASSERT_TRUE(finish(actions().renameAsync(list)));
    EXPECT_EQ(list->name, u"L"_s);
    ASSERT_TRUE(finish(actions().deleteAsync(list)));
    EXPECT_TRUE(Playlists::instance()->find(u"L"_s));
}

TEST_F(CardActions, QuickAccessTileBrowsesTheFolderAndPlaysAllOfIt)
{
    const QString folder = q(media.dir() / "Videos");
    // The numbers tell natural order from plain text order: 2 comes before 10 by value, while a
    // character comparison would put "10 a" first. The notes file beside them must not reach the
    // queue.
    const QString b = q(media.video("Videos/2 b.mkv")), a = q(media.video("Videos/10 a.mkv"));
    media.file("Videos/notes.txt", "x");

    // A tap: the dialog opens on the folder, with videos and music only.
    dialogs.files.push_back({a});
    ASSERT_TRUE(finish(shell->commands()->browseFolderAsync(folder)));
    ASSERT_EQ(dialogs.openCalls.size(), 1);
    EXPECT_EQ(dialogs.openCalls[0].initialFolder, folder);
    EXPECT_TRUE(dialogs.openCalls[0].multiple);
    ASSERT_EQ(dialogs.openCalls[0].groups.size(), 1);
    EXPECT_EQ(dialogs.openCalls[0].groups[0].label, u"Videos and music"_s);
    EXPECT_FALSE(dialogs.openCalls[0].groups[0].extensions.contains(u"m3u8"_s));
    EXPECT_EQ(controller().queue(), QStringList{a});

    // Play all: the whole folder in name order.
    QObject page;
    ASSERT_TRUE(finish(shell->commands()->playFolderAsync(folder, &page)));
    EXPECT_EQ(controller().queue(), (QStringList{b, a}));

    // A folder without media: the notice while the page is there, nothing once it has gone.
    const QString empty = q(media.dir() / "Empty");
    media.file("Empty/readme.txt", "x");
    ASSERT_TRUE(finish(shell->commands()->playFolderAsync(empty, &page)));
    EXPECT_EQ(toast(), u"No video or music in this folder."_s);
    shell->toast()->dismiss();
    // The scan must end after the page has gone: every thread of the pool is held until then. A
    // scan that ends before the call returns reports at once, to the page still there.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // One semaphore counts the tasks that have begun, the other keeps them blocked.
    QSemaphore started;
    QSemaphore hold;
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            started.release();
            hold.acquire();
        });
    // Waits until every pool thread is inside a blocking task. With even one thread free, the scan
    // could finish before the page is destroyed.
    ASSERT_TRUE(started.tryAcquire(threads, 20000));
    auto gone = std::make_unique<QObject>();
    QFuture<void> late = shell->commands()->playFolderAsync(empty, gone.get());
    // The order matters: the page goes while the scan is still waiting for a thread, and only then
    // are the threads freed, one permit for each blocked task.
    gone.reset();
    hold.release(threads);
    ASSERT_TRUE(finish(late));
    EXPECT_EQ(toast(), QString());
    EXPECT_EQ(controller().queue(), (QStringList{b, a}));
}
