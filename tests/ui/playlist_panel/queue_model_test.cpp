// The queue model over a real controller (with a scripted player): each controller operation reaches
// a list view as inserts, removes and moves, never a reset, and the current row stays current.
#include "fake_media_player.h"
#include "history.h"
#include "player_controller.h"
#include "playlist_panel_state.h"
#include "queue_model.h"
#include "settings.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives a real PlayerController on top of a scripted player and checks what a view attached to
// the QueueModel would see and hear. The fixture builds controller and model tester anew for each
// test; open() fills the queue, rows() and currentRows() read it back through the model's roles,
// and Heard counts signals around one controller call. Most checks hold the model against
// controller->queue() and controller->index(), so the two must agree after every operation. The
// last two tests attach a PlaylistPanelState to the same controller. History and Settings are
// shared instances that outlive a test, so SetUp() puts them into a known state first.
class QueueModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What an earlier test recorded, or a language it left switched to French, must be undone
        // before the controller is built.
        History::instance()->clear();
        Settings::instance()->update(Settings::Changes{.lang = u"en"_s, .resume = false});
        controller = std::make_unique<PlayerController>(std::make_unique<FakeMediaPlayer>());
        model.setController(controller.get());
        // In Warning mode a broken model rule is only logged; the expectations in the tests decide
        // pass or fail.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The order matters: the tester watches the model, and the model was given a raw pointer
        // to the controller, so each is let go before the object it depends on.
        tester.reset();
        model.setController(nullptr);
        controller.reset();
    }

    void open(const QStringList &names, int play = 0)
    {
        // Without a second argument openAll() replaces the queue. A failed ASSERT here only leaves
        // this helper; the calling test goes on.
        controller->openAll(names);
        ASSERT_EQ(controller->queue(), names);
        // A new queue is already current on row 0, so only another row needs playAt().
        if (play != 0)
            controller->playAt(play);
    }

    QStringList rows() const
    {
        QStringList paths;
        for (int r = 0; r < model.rowCount(); ++r)
            paths << model.data(model.index(r), QueueModel::PathRole).toString();
        return paths;
    }

    QList<int> currentRows() const
    {
        // Collecting every flagged row, not just the first, lets a test catch two current rows as
        // well as none.
        QList<int> current;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.data(model.index(r), QueueModel::CurrentRole).toBool())
                current << r;
        }
        return current;
    }

    std::unique_ptr<PlayerController> controller;
    QueueModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// What a list view hears while the controller does one thing.
struct Heard
{
    // The spies count from construction, so a Heard made just before an operation leaves out the
    // signals of earlier steps.
    explicit Heard(QueueModel &m)
        : reset(&m, &QAbstractItemModel::modelReset), moved(&m, &QAbstractItemModel::rowsMoved),
          removed(&m, &QAbstractItemModel::rowsRemoved), inserted(&m, &QAbstractItemModel::rowsInserted),
          data(&m, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy reset, moved, removed, inserted, data;
};

const QStringList six{u"/m/a.mkv"_s, u"/m/b.mp3"_s, u"/m/c.mkv"_s,
                      u"/m/d.mkv"_s, u"/m/e.mkv"_s, u"/m/f.mkv"_s};

} // namespace

TEST_F(QueueModelTest, ReorderIsOneMoveAndTheCurrentRowStaysCurrent)
{
    open(six, 2);
    ASSERT_EQ(currentRows(), QList<int>{2});
    struct Case
    {
        const char *name;
        // `to` is a gap counted while the row is still in place: moving 2 to 5 lands on row 4, 0
        // to 6 lands on the last row, 5, and 0 to 1 changes nothing.
        int from, to;
        int moves;   // rows moved in the model
        int current; // the current row afterwards
    };
    // Each case starts from the queue the previous one left.
    const Case cases[] = {
        {"the current row down past two", 2, 5, 1, 4},
        {"a row from below it to the top", 5, 0, 1, 5},
        {"a row from above it to the end", 0, 6, 1, 4},
        {"the current row to the top", 4, 0, 1, 0},
        {"onto its own place", 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Heard heard(model);
        controller->reorder(c.from, c.to);
        EXPECT_EQ(heard.reset.count(), 0);
        EXPECT_EQ(heard.moved.count(), c.moves);
        EXPECT_EQ(heard.removed.count() + heard.inserted.count(), 0);
        EXPECT_EQ(rows(), controller->queue());
        EXPECT_EQ(controller->index(), c.current);
        EXPECT_EQ(model.currentRow(), c.current);
        EXPECT_EQ(currentRows(), QList<int>{c.current});
        // The index alone could be right for the wrong file; c.mkv has to be the current one
        // through all five steps.
        EXPECT_EQ(model.data(model.index(c.current), QueueModel::PathRole).toString(), u"/m/c.mkv"_s);
    }
}

TEST_F(QueueModelTest, RemoveClearOthersAndAppendAreRemovesAndInserts)
{
    open(six, 3);
    {
        Heard heard(model);
        controller->removeAt(0); // above the current row
        EXPECT_EQ(heard.reset.count(), 0);
        EXPECT_EQ(heard.removed.count(), 1);
        EXPECT_EQ(rows(), controller->queue());
        // d.mkv was current on row 3 and slides up to row 2 when row 0 goes.
        EXPECT_EQ(currentRows(), QList<int>{2});
    }
    {
        // The current row goes: the next one plays in its place and becomes current.
        Heard heard(model);
        controller->removeAt(2);
        EXPECT_EQ(heard.reset.count(), 0);
        EXPECT_EQ(heard.removed.count(), 1);
        EXPECT_EQ(rows(), controller->queue());
        ASSERT_EQ(controller->index(), 2);
        EXPECT_EQ(currentRows(), QList<int>{2});
        // The current index is 2 before and after, although the file there is now another one, so
        // a view needs a dataChanged to repaint the row.
        EXPECT_GE(heard.data.count(), 1);
        EXPECT_EQ(model.data(model.index(2), QueueModel::PathRole).toString(), u"/m/e.mkv"_s);
    }
    {
        Heard heard(model);
        // The queue is b, c, e, f with e current: b and c leave as one range, f as a second.
        controller->clearOthers();
        EXPECT_EQ(heard.reset.count(), 0);
        EXPECT_EQ(heard.removed.count(), 2); // the rows before and after the current one
        EXPECT_EQ(rows(), QStringList{u"/m/e.mkv"_s});
        EXPECT_EQ(currentRows(), QList<int>{0});
    }
    {
        Heard heard(model);
        // The second argument appends instead of replacing; two neighbouring new rows arrive as
        // one insert.
        controller->openAll({u"/m/x.mkv"_s, u"https://example.com/live"_s}, true);
        EXPECT_EQ(heard.reset.count(), 0);
        EXPECT_EQ(heard.inserted.count(), 1);
        EXPECT_EQ(rows(), controller->queue());
        EXPECT_EQ(currentRows(), QList<int>{0});
    }
}

TEST_F(QueueModelTest, IdenticalPathsAreSeparateRowsWithTitlesAndKinds)
{
    open({u"/m/song.flac"_s, u"/m/song.flac"_s, u"HTTPS://example.com/stream"_s, u"/m/clip.mkv"_s}, 1);
    ASSERT_EQ(model.rowCount(), 4);
    // Rows 0 and 1 hold the same path, so a current row found by comparing paths would flag both
    // or the wrong one.
    EXPECT_EQ(currentRows(), QList<int>{1});
    // The third entry is a link although its scheme is in capitals.
    const QueueModel::Kind kinds[] = {QueueModel::Audio, QueueModel::Audio, QueueModel::Link,
                                      QueueModel::Video};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(model.data(model.index(r), QueueModel::KindRole).toInt(), kinds[r]) << r;
    // The title drops both the folder and the extension.
    EXPECT_EQ(model.data(model.index(0), QueueModel::TitleRole).toString(), u"song"_s);
    // A row's title is bounded whatever the link.
    controller->openAll({u"https://example.com/"_s + QString(60'000, u'x')}, true);
    // The appended link is row 4; its 60,020 characters give a title of exactly 200.
    EXPECT_EQ(model.data(model.index(4), QueueModel::TitleRole).toString().size(), 200);

    // Removing the first twin leaves the second, still current, as row 0.
    controller->removeAt(0);
    EXPECT_EQ(rows(), controller->queue());
    EXPECT_EQ(currentRows(), QList<int>{0});
}

TEST_F(QueueModelTest, ARowShowsTheChapterCountOnceItsItemHasBeenLoaded)
{
    auto owned = std::make_unique<FakeMediaPlayer>();
    // The controller takes ownership of the player, so the plain pointer for scripting it is taken
    // before the move and is valid only while that controller lives.
    FakeMediaPlayer *player = owned.get();
    // Assigning the new controller destroys the fixture's first one, so the model has to let go of
    // it beforehand.
    model.setController(nullptr);
    controller = std::make_unique<PlayerController>(std::move(owned));
    model.setController(controller.get());
    open({u"/a.mkv"_s, u"/b.mkv"_s});
    const auto chaptersOf = [&](int row) { return model.data(model.index(row), QueueModel::ChaptersRole).toString(); };
    EXPECT_EQ(chaptersOf(0), QString());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A report counts for the item being played, here row 0, and so leaves row 1 without a text.
    player->reportChapters({{0, u"One"_s}, {10, u"Two"_s}, {20, u"Three"_s}});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(chaptersOf(0), u"3 chapters"_s);
    EXPECT_EQ(chaptersOf(1), QString()) << "not loaded yet";
    controller->playAt(1);
    // A single chapter also checks the singular wording.
    player->reportChapters({{0, u"Only"_s}});
    EXPECT_EQ(chaptersOf(1), u"1 chapter"_s);
    EXPECT_EQ(chaptersOf(0), u"3 chapters"_s) << "remembered for the run";
    // Only the language changes; both texts follow without a new report from the player.
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    EXPECT_EQ(chaptersOf(0), u"3 chapitres"_s);
    EXPECT_EQ(chaptersOf(1), u"1 chapitre"_s);
}

TEST_F(QueueModelTest, StopEmptiesTheModelAndANewQueueResetsIt)
{
    open(six, 1);
    {
        Heard heard(model);
        controller->openAll({u"/n/1.mkv"_s, u"/n/2.mkv"_s});
        // Replacing the whole queue is the one operation in these tests that is expected to reset
        // the model.
        EXPECT_EQ(heard.reset.count(), 1);
        EXPECT_EQ(rows(), controller->queue());
        EXPECT_EQ(currentRows(), QList<int>{0});
    }
    controller->stop();
    ASSERT_TRUE(controller->queue().isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
    // An empty queue has no current row, which the model gives as -1.
    EXPECT_EQ(model.currentRow(), -1);
}

TEST_F(QueueModelTest, PanelStateTextsAndToolsFollowTheController)
{
    PlaylistPanelState state;
    state.setController(controller.get());
    open({u"/m/a.mkv"_s});
    EXPECT_EQ(state.header(), u"Playlist  ·  1 / 1"_s);
    // With one entry there are no others to clear; the appended second one enables the tool.
    EXPECT_FALSE(state.clearEnabled());
    controller->openAll({u"/m/b.mkv"_s}, true);
    EXPECT_TRUE(state.clearEnabled());

    struct RepeatCase
    {
        const char *tipEn;
        const char *tipFr;
        bool active, one;
    };
    // The rows follow the order cycleRepeat() steps through, and the fourth repeats the first to
    // show that the cycle wraps round.
    const RepeatCase modes[] = {{"Repeat: off", "Répéter : non", false, false},
                                {"Repeat: all", "Répéter : toute la liste", true, false},
                                {"Repeat: this file", "Répéter : ce fichier", true, true},
                                {"Repeat: off", "Répéter : non", false, false}};
    for (const RepeatCase &m : modes) {
        SCOPED_TRACE(m.tipEn);
        Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
        EXPECT_EQ(state.repeatTip(), QString::fromUtf8(m.tipEn));
        // The tip must follow a language switch within the same mode. The loop ends in French,
        // which the header checks below rely on.
        Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
        EXPECT_EQ(state.repeatTip(), QString::fromUtf8(m.tipFr));
        EXPECT_EQ(state.repeatActive(), m.active);
        EXPECT_EQ(state.repeatOne(), m.one);
        controller->cycleRepeat();
    }
    EXPECT_EQ(state.header(), u"Liste de lecture  ·  1 / 2"_s);
    controller->stop();
    // The position shown is the index plus one, so index 0 of two reads 1 / 2, and an emptied
    // queue reads 0 / 0.
    EXPECT_EQ(state.header(), u"Liste de lecture  ·  0 / 0"_s);
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
}

TEST_F(QueueModelTest, PanelFollowRemembersTheIndexAndAsksForTheScroll)
{
    QStringList hundred;
    for (int k = 0; k < 100; ++k)
        hundred << u"/m/%1.mkv"_s.arg(k);
    open(hundred, 40);
    PlaylistPanelState state;
    state.setController(controller.get());
    QSignalSpy scroll(&state, &PlaylistPanelState::scrollRequested);

    state.follow(true, false, true, 0, 480, 4320); // not laid out yet
    EXPECT_EQ(scroll.count(), 0);
    // A call before layout must not remember the index, or the next call would take row 40 as
    // already followed and never scroll.
    EXPECT_EQ(state.lastFollowed(), -1);
    state.follow(true, true, true, 0, 480, 4320);
    ASSERT_EQ(scroll.count(), 1);
    // The figures fit 100 rows of 48: 4800 in all, less the 480 in view, leaves 4320 to scroll,
    // and 40 * 48 + 24 - 240 = 1704 centres row 40.
    EXPECT_DOUBLE_EQ(scroll.at(0).at(0).toDouble(), 1704);
    EXPECT_FALSE(scroll.at(0).at(1).toBool());
    EXPECT_EQ(state.lastFollowed(), 40);

    controller->playAt(90);
    state.follow(true, true, false, 1704, 480, 4320);
    ASSERT_EQ(scroll.count(), 2);
    // The flag sent with the request is the opposite of the third argument: true gave false above,
    // false gives true here.
    EXPECT_TRUE(scroll.at(1).at(1).toBool());
    // The same index again asks for nothing.
    state.follow(true, true, false, 0, 480, 4320);
    // The offset passed is now 0, far from row 90, and still nothing is asked: the remembered
    // index decides, not where the list stands.
    EXPECT_EQ(scroll.count(), 2);
}
