// The shell with the real play queue controller and libmpv, the dialogs answered by the test and a
// window service without a window.
#include "fake_window_service.h"
#include "forwarded_launches.h"
#include "history.h"
#include "media_fixtures.h"
#include "player_controller.h"
#include "playlists.h"
#include "qt_path.h"
#include "scripted_dialogs.h"
#include "settings.h"
#include "shell_state.h"
#include "toast_model.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Waits until the future is finished and returns false on timeout, so callers wrap it in
// ASSERT_TRUE. It polls through waitFor and never asks the future for a result, so it fits any T.
template <typename T> bool finish(const QFuture<T> &future, int timeoutMs = 20000)
{
    return waitFor([&] { return future.isFinished(); }, timeoutMs);
}

// The shell gets raw pointers to the dialogs, the clipboard and the window below, and a callback
// that reads shift. It is declared last so that it is destroyed first, while those are still
// alive. Keep that order when adding members.
struct Shell : ::testing::Test
{
    MediaFixtures media;
    ScriptedDialogs dialogs;
    ScriptedClipboard clipboard;
    FakeWindowService window;
    // Read through the callback set in make(), so a test can flip it at any time after the shell
    // has started.
    bool shift = false;
    std::unique_ptr<ShellState> shell;

    // The tests compare notices and dialog labels word for word, so the language is pinned to
    // English before a shell is created.
    void SetUp() override { Settings::instance()->update(Settings::Changes{.lang = u"en"_s}); }

    // Builds and starts the shell for one test. The fakes and the start paths are handed over
    // before start(), which opens those paths and turns on prevent-close on the window. The
    // helpers below dereference the shell, so make() has to come first.
    ShellState &make(const QStringList &initialPaths = {})
    {
        shell = std::make_unique<ShellState>();
        shell->setDialogs(&dialogs);
        shell->setClipboard(&clipboard);
        shell->setShiftHeld([this] { return shift; });
        shell->setWindowService(&window);
        shell->setInitialPaths(initialPaths);
        shell->start();
        return *shell;
    }
    PlayerController &controller() const { return *shell->controller(); }
    QStringList queue() const { return controller().queue(); }
    // Empty when no notice is visible, even if the toast still holds an older text. Comparing with
    // QString() therefore means that nothing is shown.
    QString toast() const { return shell->toast()->shown() ? shell->toast()->text() : QString(); }
    // Being the current item is not enough: the duration is above 0 only once the player has
    // really loaded the file, so this waits for more than the queue change.
    bool playing(const QString &path) const
    {
        return shell->hasMedia() && controller().current() == path && controller().player()->duration() > 0;
    }
};

} // namespace

TEST_F(Shell, StartTurnsOnPreventCloseAndOpensTheStartPathsInNameOrder)
{
    const QString b = q(media.video("b.mkv")), a = q(media.video("a 10.mkv")), c = q(media.video("a 9.mkv"));
    // Numbers inside names count as numbers: "a 9" comes before "a 10", although a plain character
    // comparison would put "a 10" first. Given b, a 10, a 9, the queue becomes a 9, a 10, b.
    make({b, a, c});
    EXPECT_TRUE(window.isPreventClose());
    ASSERT_TRUE(waitFor([&] { return playing(c); }));
    EXPECT_EQ(queue(), (QStringList{c, a, b}));
}

TEST_F(Shell, OpenFilesOpensTheChoiceInDialogOrderAndCancelChangesNothing)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv")), c = q(media.video("c.mkv"));
    make();
    // No answer is queued in dialogs.files, which stands for a cancelled dialog: it was asked
    // once, and the home screen stays.
    ASSERT_TRUE(finish(shell->commands()->openFilesAsync()));
    EXPECT_FALSE(shell->hasMedia());
    ASSERT_EQ(dialogs.openCalls.size(), 1);
    EXPECT_TRUE(dialogs.openCalls[0].multiple);
    EXPECT_EQ(dialogs.openCalls[0].groups.size(), 2);

    // Deliberately not in name order. The dialog's order is kept, while start paths are sorted.
    dialogs.files.push_back({b, a});
    ASSERT_TRUE(finish(shell->commands()->openFilesAsync()));
    ASSERT_TRUE(waitFor([&] { return playing(b); }));
    EXPECT_EQ(queue(), (QStringList{b, a}));

    dialogs.files.push_back({c});
    // With true the choice is appended: the queue grows from b, a to b, a, c and b stays the
    // current item.
    ASSERT_TRUE(finish(shell->commands()->openFilesAsync(true)));
    EXPECT_EQ(queue(), (QStringList{b, a, c}));
    EXPECT_EQ(controller().current(), b);
}

TEST_F(Shell, AFolderWithoutMediaShowsANoticeAndKeepsTheQueue)
{
    const QString clip = q(media.video("clip.mkv"));
    const QString empty = q(media.dir() / "empty");
    QDir().mkpath(empty);
    // The folder is not empty, it just holds nothing playable, so the notice comes from looking at
    // the files and not from an empty listing.
    media.file("empty/notes.txt", "x");
    const QString full = q(media.dir() / "full");
    media.video("full/2.mkv");
    media.video("full/10.mkv");
    make({clip});
    ASSERT_TRUE(waitFor([&] { return playing(clip); }));

    dialogs.folders.push_back(empty);
    ASSERT_TRUE(finish(shell->commands()->openFolderAsync()));
    EXPECT_EQ(dialogs.folderLabels, QStringList{u"Play this folder"_s});
    EXPECT_EQ(toast(), u"No video or music in this folder."_s);
    EXPECT_EQ(queue(), QStringList{clip});

    dialogs.folders.push_back(full);
    ASSERT_TRUE(finish(shell->commands()->openFolderAsync()));
    // The folder replaces the clip, and its files are in number order: 2 before 10.
    EXPECT_EQ(queue(), (QStringList{full + u"/2.mkv"_s, full + u"/10.mkv"_s}));

    // Cancelled: nothing at all.
    ASSERT_TRUE(finish(shell->commands()->openFolderAsync()));
    EXPECT_EQ(queue().size(), 2);
}

TEST_F(Shell, LinkDialogStartsFromTheClipboardAndPlaysWhatWasTyped)
{
    make();
    // The surrounding spaces and the line break must be gone when the link appears in the dialog.
    clipboard.value = u"  https://example.org/a.mp4 \n"_s;
    dialogs.links.push_back(u"127.0.0.1:9/video.mp4"_s);
    ASSERT_TRUE(finish(shell->commands()->openUrlAsync()));
    EXPECT_EQ(dialogs.linkInitials.last(), u"https://example.org/a.mp4"_s);
    EXPECT_EQ(queue(), QStringList{u"https://127.0.0.1:9/video.mp4"_s});

    // Text that is not a link is not offered, so the dialog starts empty. The blank answer that
    // follows counts as no link and leaves the queue as it was.
    clipboard.value = u"just words"_s;
    dialogs.links.push_back(u"   "_s);
    ASSERT_TRUE(finish(shell->commands()->openUrlAsync()));
    EXPECT_EQ(dialogs.linkInitials.last(), QString());
    EXPECT_EQ(queue(), QStringList{u"https://127.0.0.1:9/video.mp4"_s});

    clipboard.value.clear();
    ASSERT_TRUE(finish(shell->commands()->openUrlAsync())); // dismissed
    EXPECT_EQ(dialogs.linkInitials.last(), QString());
    EXPECT_EQ(queue().size(), 1);
}

TEST_F(Shell, ALoneSubtitleDroppedWhilePlayingIsLoadedWithANotice)
{
    const QString clip = q(media.video("clip.mkv", 5));
    const QString srt = q(media.subtitle("other.srt", 5));
    make({clip});
    ASSERT_TRUE(waitFor([&] { return playing(clip); }));
    // Puts the shell in the state of a drag hovering over the window; the drop itself has to clear
    // it again.
    shell->setDragOver(true);
    ASSERT_TRUE(finish(shell->dropAsync({srt})));
    EXPECT_FALSE(shell->dragOver());
    EXPECT_EQ(toast(), u"Subtitles loaded"_s);
    EXPECT_EQ(queue(), QStringList{clip});
    // The track list is filled by the player some time after the notice, hence the wait. The
    // external flag tells a loaded subtitle file from a track inside the clip.
    ASSERT_TRUE(waitFor([&] {
        for (const QVariant &t : controller().player()->subtitleTracks())
            if (t.toMap().value(u"external"_s).toBool())
                return true;
        return false;
    }));
}

TEST_F(Shell, ShiftDropAppendsWhilePlayingAndOpensOnTheHomeScreen)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv")), c = q(media.video("c.mkv"));
    const QString srt1 = q(media.subtitle("x.srt")), srt2 = q(media.subtitle("y.srt"));
    make();
    shift = true;
    // Two subtitles, or one on the home screen: handed to the controller, which has nothing to do.
    ASSERT_TRUE(finish(shell->dropAsync({srt1})));
    ASSERT_TRUE(finish(shell->dropAsync({srt1, srt2})));
    EXPECT_FALSE(shell->hasMedia());
    EXPECT_EQ(toast(), QString());

    // Shift is still held, but with nothing playing there is no list to append to, so the files
    // open in the order they were dropped.
    ASSERT_TRUE(finish(shell->dropAsync({b, a})));
    ASSERT_TRUE(waitFor([&] { return playing(b); }));
    EXPECT_EQ(queue(), (QStringList{b, a}));
    ASSERT_TRUE(finish(shell->dropAsync({c})));
    EXPECT_EQ(queue(), (QStringList{b, a, c}));
    shift = false;
    // The same file without Shift: c is already the last of three items, and the drop replaces the
    // whole queue with c alone.
    ASSERT_TRUE(finish(shell->dropAsync({c})));
    ASSERT_TRUE(waitFor([&] { return playing(c); }));
    EXPECT_EQ(queue(), QStringList{c});
}

TEST_F(Shell, FilesForwardedJustAfterAStartWithAFileJoinOneSortedQueue)
{
    const QString c = q(media.video("c.mkv", 10));
    QStringList more;
    for (const char *name : {"e.mkv", "a.mkv", "d.mkv", "b.mkv", "f.mkv"})
        more << q(media.video(name));
    make({c});
    ASSERT_TRUE(waitFor([&] { return playing(c); }));
    // Started only once the clip plays, so the time measured below covers the hand-offs and not
    // the loading of the first file.
    QElapsedTimer clock;
    clock.start();
    // One call per file, as if each came from a launch of its own. They must end up as one
    // selection, not replace each other.
    for (const QString &f : more)
        shell->onOpenedFiles({f});
    ASSERT_TRUE(waitFor([&] { return queue().size() == 6; }, 5000));
    // The files have to join before the merge window closes; a file arriving after it would count
    // as a new selection.
    EXPECT_LT(clock.elapsed(), ForwardedLaunches::mergeWindowMs);
    // A plain sort gives the expected order here because the paths share a folder and differ in a
    // single lowercase letter.
    QStringList all = more + QStringList{c};
    std::sort(all.begin(), all.end());
    EXPECT_EQ(queue(), all);
    EXPECT_EQ(toast(), QString());
}

// A selection handed over while the player runs, arriving in two batches (the second after the
// debounce ran out): the second part joins the first instead of replacing it. Long after, a new
// selection replaces the queue again.
TEST_F(Shell, ASelectionForwardedInTwoBatchesWhileRunningKeepsBothParts)
{
    const QString a = q(media.video("a.mkv", 10)), b = q(media.video("b.mkv")), c = q(media.video("c.mkv")),
                  d = q(media.video("d.mkv"));
    make();
    // Two calls inside the debounce time make one batch, sorted to a, c although c was handed over
    // first.
    shell->onOpenedFiles({c});
    shell->onOpenedFiles({a});
    ASSERT_TRUE(waitFor([&] { return queue() == QStringList{a, c}; }, 5000));
    // Sleeps past the debounce so that b cannot slip into the first batch. It must join through
    // the merge window instead, and is sorted in with a and c.
    QTest::qWait(ForwardedLaunches::debounceMs + 100);
    shell->onOpenedFiles({b});
    ASSERT_TRUE(waitFor([&] { return queue().size() == 3; }, 5000)) << queue().join(" | ").toStdString();
    EXPECT_EQ(queue(), (QStringList{a, b, c}));
    EXPECT_EQ(toast(), QString());

    // Counted from after b has joined, so the window is over whichever batch it is measured from.
    // From here d is a new selection and replaces all three.
    QTest::qWait(int(ForwardedLaunches::mergeWindowMs) + 200);
    shell->onOpenedFiles({d});
    ASSERT_TRUE(waitFor([&] { return queue() == QStringList{d}; }, 5000)) << queue().join(" | ").toStdString();
}

TEST_F(Shell, AddWithTwoFilesWhilePlayingAppendsThemWithTheCount)
{
    const QString a = q(media.video("a.mkv", 10)), b = q(media.video("b.mkv")), c = q(media.video("c.mkv"));
    make();
    shell->onOpenedFiles({a});
    ASSERT_TRUE(waitFor([&] { return playing(a); }));

    // The switch arrives in a call of its own, before the files, and must still apply to them.
    shell->onOpenedFiles({u"--add"_s});
    // The missing file is dropped and not counted: three paths are given, two are added, and they
    // follow a in name order. The current item keeps playing.
    shell->onOpenedFiles({c, b, q(media.missing())});
    ASSERT_TRUE(waitFor([&] { return queue().size() == 3; }, 5000));
    EXPECT_EQ(queue(), (QStringList{a, b, c}));
    EXPECT_EQ(controller().current(), a);
    EXPECT_EQ(toast(), u"2 files added to the list"_s);
}

TEST_F(Shell, AddOnTheHomeScreenSimplyOpensWithoutANotice)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv"));
    make();
    // Nothing is playing, so there is no list to add to: the files open sorted, a first, without
    // the notice that counts added files.
    shell->onOpenedFiles({u"--add"_s, b, a});
    ASSERT_TRUE(waitFor([&] { return playing(a); }, 10000));
    EXPECT_EQ(queue(), (QStringList{a, b}));
    EXPECT_EQ(toast(), QString());
}

TEST_F(Shell, NamesTooLongToNameAFileAreNamedInANoticeAtStartAndOnHandOff)
{
    // Short names, but a whole path past what the system takes: no file can have it.
    const auto tooLong = [&](const QString &name) {
        QString path = q(media.dir());
        // Each turn adds 201 characters, a slash and a folder name of 200. From a 100-character
        // folder, 25 turns give 5125, so the path is past the limit wherever the test folder lies.
        while (path.size() < 5052)
            path += u'/' + QString(200, u'd');
        return path + u'/' + name;
    };
    const QString clip = q(media.video("clip.mkv", 10));
    // The only start path is left out, so the shell stays on the home screen. The notice names the
    // file without its folder and extension.
    make({tooLong(u"Holiday film.mkv"_s)});
    ASSERT_TRUE(waitFor([&] { return toast() == u"Name too long, left out: Holiday film"_s; }, 5000))
        << toast().toStdString();
    EXPECT_FALSE(shell->hasMedia());

    shell->onOpenedFiles({clip});
    ASSERT_TRUE(waitFor([&] { return playing(clip); }));
    shell->onOpenedFiles({u"--add"_s, tooLong(u"Concert.mkv"_s)});
    ASSERT_TRUE(waitFor([&] { return toast() == u"Name too long, left out: Concert"_s; }, 5000))
        << toast().toStdString();
    EXPECT_EQ(queue(), QStringList{clip});
}

TEST_F(Shell, SavingTheQueueAsksForANameAndBeforeReplacing)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv"));
    make({a, b});
    ASSERT_TRUE(waitFor([&] { return queue().size() == 2; }));

    dialogs.names.push_back(u"Road trip"_s);
    ASSERT_TRUE(finish(shell->commands()->saveQueueAsync()));
    EXPECT_EQ(toast(), u"Playlist \"Road trip\" saved"_s);
    // Lookup ignores case. The assert also guards the dereference in the next line.
    ASSERT_TRUE(Playlists::instance()->find(u"road TRIP"_s));
    EXPECT_EQ(Playlists::instance()->find(u"Road trip"_s)->items, (QStringList{a, b}));

    // Same name, other case: replace only on yes.
    shell->toast()->dismiss();
    // A new playlist asks for the files, then the name, then for a yes if that name is taken. The
    // answers are queued in the same order, and the no leaves the stored items untouched.
    dialogs.files.push_back({b});
    dialogs.names.push_back(u"road trip"_s);
    dialogs.confirms.push_back(false);
    ASSERT_TRUE(finish(shell->commands()->newPlaylistAsync()));
    EXPECT_EQ(dialogs.questions.last(), u"A playlist named \"road trip\" already exists."_s);
    EXPECT_EQ(toast(), QString());
    EXPECT_EQ(Playlists::instance()->find(u"Road trip"_s)->items, (QStringList{a, b}));

    dialogs.files.push_back({b});
    dialogs.names.push_back(u"road trip"_s);
    // On yes the old items are replaced, not extended: a, b becomes just b. The list is still
    // found under its former spelling.
    dialogs.confirms.push_back(true);
    ASSERT_TRUE(finish(shell->commands()->newPlaylistAsync()));
    EXPECT_EQ(toast(), u"Playlist \"road trip\" created"_s);
    EXPECT_EQ(Playlists::instance()->find(u"Road trip"_s)->items, QStringList{b});
}

TEST_F(Shell, NothingToSaveAsksNothing)
{
    make();
    // The queue is empty, so saving ends before a name is asked for. In the next call the
    // cancelled file dialog stops it at the same point.
    ASSERT_TRUE(finish(shell->commands()->saveQueueAsync()));
    ASSERT_TRUE(finish(shell->commands()->newPlaylistAsync())); // file dialog cancelled
    EXPECT_TRUE(dialogs.nameTitles.isEmpty());
    EXPECT_EQ(toast(), QString());
}

TEST_F(Shell, ClosingSavesThePositionAndDestroysTheWindow)
{
    const QString clip = q(media.video("clip.mkv", 6));
    make({clip});
    // Wait for real progress, so that the saved position can be told from a start at zero.
    ASSERT_TRUE(waitFor([&] { return playing(clip) && controller().player()->position() > 1.0; }));
    window.close(); // prevent-close is on: the request reaches the shell
    EXPECT_TRUE(waitFor([&] { return window.isDestroyed(); }));
    EXPECT_FALSE(shell->isShown());

    // The file on disk is read as well as the history in memory, because closing has to write it
    // out before the window goes.
    QFile file(Settings::instance()->dataDir() + u"/history.json"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    EXPECT_TRUE(json.contains(QFileInfo(clip).fileName().toUtf8())) << json.constData();
    const auto entry = History::instance()->find(clip);
    ASSERT_TRUE(entry);
    // The history counts in milliseconds and the player in seconds: the 1.0 waited for above is
    // 1000 here.
    EXPECT_GT(entry->position, 1000);

    // Nothing shows once the window is going.
    shell->showToast(u"late"_s);
    EXPECT_EQ(toast(), QString());
}

// The window's close request arrives while a playlist dialog is open: whatever is answered
// afterwards, nothing is saved and no notice shows.
TEST_F(Shell, APlaylistAnsweredAfterTheCloseRequestIsNotSaved)
{
    const QString a = q(media.video("a.mkv")), b = q(media.video("b.mkv"));
    // Holds only a, so an overwrite would show: the queue holds a, b and the new playlist would
    // hold b.
    Playlists::instance()->save(u"Kept"_s, {a});
    struct Case
    {
        const char *what;
        bool newPlaylist; // else the queue is saved
        QString name;
        // Saving the queue asks for the name first and, if it is taken, about replacing second. A
        // new playlist asks for files first and the name second.
        int closeAtDialog; // 1-based, in the order the dialogs are asked
    };
    const Case cases[] = {
        {"queue, closed while naming", false, u"Late queue"_s, 1},
        {"new playlist, closed while naming", true, u"Late new"_s, 2},
        {"queue, closed while asked to replace", false, u"kept"_s, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own shell and window, since a closed one cannot be used again. The
        // shell is declared after its fakes so that it is destroyed before them.
        FakeWindowService closing;
        ScriptedDialogs asked;
        ShellState state;
        state.setDialogs(&asked);
        state.setWindowService(&closing);
        state.setInitialPaths({a, b});
        state.start();
        ASSERT_TRUE(waitFor([&] { return state.controller()->queue().size() == 2; }));

        int dialogsAsked = 0;
        asked.whileOpen = [&] {
            if (++dialogsAsked == c.closeAtDialog)
                closing.close(); // prevent-close is on: the request reaches the shell
        };
        // Every dialog has an answer ready, including a yes to replacing, so only the close
        // request can keep the playlist from being saved.
        asked.files.push_back({b});
        asked.names.push_back(c.name);
        asked.confirms.push_back(true);
        ASSERT_TRUE(finish(c.newPlaylist ? state.commands()->newPlaylistAsync()
                                         : state.commands()->saveQueueAsync()));
        // No further dialog may be asked once the close request has come in.
        EXPECT_EQ(dialogsAsked, c.closeAtDialog);
        EXPECT_FALSE(state.isShown());
        EXPECT_FALSE(state.toast()->shown());
        // The name "kept" is found because lookup ignores case and "Kept" was saved above; the two
        // late names must not exist.
        EXPECT_EQ(Playlists::instance()->find(c.name) != nullptr, c.name == u"kept"_s);
        EXPECT_EQ(Playlists::instance()->find(u"Kept"_s)->items, QStringList{a});
    }
}
