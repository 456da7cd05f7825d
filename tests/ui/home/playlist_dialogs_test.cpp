// Naming and saving a playlist: the name dialog, the replacement question, the store.
#include "language_guard.h"
#include "playlist_dialogs.h"
#include "playlists.h"
#include "scripted_dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until the dialog flow ends, for at most 10 seconds. A timeout is recorded as
// a failure and also gives nullopt, so a test that expects "nothing saved" cannot pass on a flow
// that never ended.
std::optional<QString> run(QFuture<std::optional<QString>> future)
{
    QDeadlineTimer deadline(10000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(future.isFinished());
    // A finished future may hold no result, and result() must not be called on it then.
    return future.isFinished() && future.resultCount() ? future.result() : std::nullopt;
}

struct SaveDialog : ::testing::Test
{
    ScriptedDialogs dialogs;
    QObject screen;
    // The questions are compared as English text, so the language is fixed for the whole life of
    // the fixture.
    LanguageGuard lang{u"en"_s};

    void SetUp() override
    {
        // The store is shared by the whole process, and a playlist left by another test would
        // bring up the replacement question or change the counts.
        for (const SavedPlaylistPtr &p : Playlists::instance()->lists())
            Playlists::instance()->remove(p);
    }
    SavedPlaylistPtr find(const QString &name) const { return Playlists::instance()->find(name); }
};

} // namespace

TEST_F(SaveDialog, AnEmptyListAsksNothing)
{
    // The answer converts to false when no name was returned. An empty list ends the flow before
    // the name dialog, as the next check shows.
    EXPECT_FALSE(run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {})));
    EXPECT_TRUE(dialogs.nameTitles.isEmpty());
    EXPECT_TRUE(Playlists::instance()->lists().isEmpty());
}

TEST_F(SaveDialog, ANewNameIsSavedAndReturned)
{
    dialogs.names.push_back(u"Road trip"_s);
    EXPECT_EQ(run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/a.mkv"_s, u"http://x/y"_s})),
              std::optional<QString>(u"Road trip"_s));
    // One dialog was opened, and it was given an empty title.
    EXPECT_EQ(dialogs.nameTitles, QStringList{QString()}); // the default title
    EXPECT_TRUE(dialogs.questions.isEmpty());
    ASSERT_TRUE(find(u"Road trip"_s));
    EXPECT_EQ(find(u"Road trip"_s)->items, (QStringList{u"/m/a.mkv"_s, u"http://x/y"_s}));
}

TEST_F(SaveDialog, CancellingTheNameSavesNothing)
{
    EXPECT_FALSE(run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/a.mkv"_s})));
    EXPECT_EQ(dialogs.nameTitles.size(), 1);
    EXPECT_TRUE(Playlists::instance()->lists().isEmpty());
}

TEST_F(SaveDialog, AnExistingNameInAnyCaseIsReplacedOnlyOnYes)
{
    Playlists::instance()->save(u"My List"_s, {u"/m/old.mkv"_s});
    Playlists::instance()->save(u"Other"_s, {u"/m/o.mkv"_s});

    // Differs from the saved name only in case, which is enough to bring up the question. The
    // question quotes the name as typed, not as stored.
    dialogs.names.push_back(u"my list"_s);
    dialogs.confirms.push_back(false);
    EXPECT_FALSE(run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/new.mkv"_s})));
    EXPECT_EQ(dialogs.questions, QStringList{u"A playlist named \"my list\" already exists."_s});
    EXPECT_EQ(find(u"My List"_s)->items, QStringList{u"/m/old.mkv"_s});

    dialogs.names.push_back(u"my list"_s);
    dialogs.confirms.push_back(true);
    // The caller gets back the typed name, although the playlist keeps its stored spelling.
    EXPECT_EQ(run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/new.mkv"_s})),
              std::optional<QString>(u"my list"_s));
    // The existing playlist keeps its name and place; only its items change.
    const QList<SavedPlaylistPtr> lists = Playlists::instance()->lists();
    // "My List" was saved first yet sits at index 1, as a newly saved playlist goes to the front.
    // Replacing its items must not move it there.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[1]->name, u"My List"_s);
    EXPECT_EQ(lists[1]->items, QStringList{u"/m/new.mkv"_s});
}

TEST_F(SaveDialog, NothingIsSavedWhenTheScreenIsGoneAfterTheName)
{
    bool shown = true;
    dialogs.names.push_back(u"Late"_s);
    dialogs.whileOpen = [&] { shown = false; }; // the window closes while the dialog is open
    // The last argument tells whether the screen is still shown. It must be asked after the dialog
    // has answered, since its value changes while the dialog is open.
    EXPECT_FALSE(
        run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/a.mkv"_s}, [&] { return shown; })));
    EXPECT_FALSE(find(u"Late"_s));
}

TEST(ReplaceQuestion, BothLanguages)
{
    {
        LanguageGuard lang(u"fr"_s);
        EXPECT_EQ(PlaylistDialogs::replaceQuestion(u"Soirée"_s), u"Une liste « Soirée » existe déjà."_s);
    }
    LanguageGuard lang(u"en"_s);
    EXPECT_EQ(PlaylistDialogs::replaceQuestion(u"Party"_s), u"A playlist named \"Party\" already exists."_s);
}

TEST_F(SaveDialog, NothingIsSavedWhenTheScreenIsGoneAfterTheReplaceQuestion)
{
    Playlists::instance()->save(u"Kept"_s, {u"/m/old.mkv"_s});
    bool shown = true;
    dialogs.names.push_back(u"kept"_s);
    // The answer is yes, so the old items survive only because the screen has gone.
    dialogs.confirms.push_back(true);
    int asked = 0;
    // Runs once for each dialog: the name dialog makes asked 1 and shown stays true, then the
    // question makes it 2 and shown turns false.
    dialogs.whileOpen = [&] { shown = ++asked < 2; }; // the window closes during the question
    EXPECT_FALSE(
        run(PlaylistDialogs::savePlaylistDialog(dialogs, &screen, {u"/m/new.mkv"_s}, [&] { return shown; })));
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(find(u"Kept"_s)->items, QStringList{u"/m/old.mkv"_s});
}
