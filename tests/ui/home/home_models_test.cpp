// The home page's models against the real stores: they follow every change row by row (a card is
// never rebuilt for an unrelated change), and their texts follow the language.
#include "history.h"
#include "home_models.h"
#include "language_guard.h"
#include "playlists.h"
#include "settings.h"
#include "shown_cells_model.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The stores are singletons that outlive a test, so each test starts by emptying them and then
// drives them directly, reading the outcome through a model.
struct Models : ::testing::Test
{
    // The texts compared below are English; a test that wants French puts a second guard in an
    // inner scope.
    LanguageGuard lang{u"en"_s};
    QTemporaryDir media;

    void SetUp() override
    {
        History::instance()->clear();
        for (const SavedPlaylistPtr &p : Playlists::instance()->lists())
            Playlists::instance()->remove(p);
    }
    void TearDown() override { History::instance()->clear(); }

    // Creates an empty file on disk, so that the history entry for it does not count as missing.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString file(const QString &name)
    {
        const QString path = media.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    // Finds the role number from its name, as a delegate would. A name the model lacks yields 0,
    // which is Qt::DisplayRole, so a misspelt one reads the wrong role and does not fail by
    // itself.
    static QVariant role(const KeyedRowsModel &model, int row, const char *name)
    {
        return model.data(model.index(row), model.roleNames().key(name));
    }
};

} // namespace

TEST_F(Models, RecentItemsFollowTheHistoryRowByRow)
{
    const QString clip = file(u"Harbour.mkv"_s), song = file(u"Song.flac"_s);
    // Touched before the model exists, so this row is there from the start and only the next two
    // touches count as inserts.
    History::instance()->touch(clip);
    RecentModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    History::instance()->touch(song);
    History::instance()->touch(u"https://radio.example/live"_s);
    ASSERT_EQ(model.count(), 3);
    EXPECT_EQ(inserts.size(), 2);
    EXPECT_EQ(role(model, 0, "kind").toString(), u"link"_s);
    EXPECT_EQ(role(model, 0, "detail").toString(), u"Link"_s);
    EXPECT_EQ(role(model, 1, "title").toString(), u"Song"_s);
    EXPECT_EQ(role(model, 1, "kind").toString(), u"audio"_s);
    EXPECT_EQ(role(model, 2, "path").toString(), clip);
    EXPECT_EQ(role(model, 2, "kind").toString(), u"video"_s);
    EXPECT_FALSE(role(model, 2, "missing").toBool());

    // Progress on the clip: only its row changes, with its new values.
    changes.clear();
    History::instance()->touch(clip); // to the front: a move, not a reset
    // 30 s of 120 s gives a progress of 0.25 and leaves 90 s, shown as 1:30.
    History::instance()->progress(clip, 30'000, 120'000);
    History::instance()->notifyChanged();
    EXPECT_EQ(role(model, 0, "path").toString(), clip);
    EXPECT_DOUBLE_EQ(role(model, 0, "progress").toDouble(), 0.25);
    EXPECT_EQ(role(model, 0, "detail").toString(), u"1:30 left"_s);
    // The touch, the progress and the notification together may announce one changed row only; the
    // two rows the clip moved past stay silent.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 0);

    // The file goes away: greyed on the next change; the language switches the texts.
    QFile::remove(clip);
    {
        // Deleting the file tells the model nothing. The language switch is the change that makes
        // it look at the disk again, so one step covers both the missing flag and the translated
        // texts.
        LanguageGuard fr(u"fr"_s);
        EXPECT_TRUE(role(model, 0, "missing").toBool());
        EXPECT_EQ(role(model, 0, "detail").toString(), u"Fichier introuvable"_s);
        // Row 1 is the link now, pushed down from row 0 when the clip moved to the front.
        EXPECT_EQ(role(model, 1, "detail").toString(), u"Lien"_s);
    }
    model.remove(clip);
    EXPECT_EQ(model.count(), 2);
    EXPECT_FALSE(History::instance()->find(clip));
    // Counted before clear(), so the test leaves open how an emptied list is announced.
    EXPECT_EQ(resets.size(), 0);

    model.clear();
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(History::instance()->entries().isEmpty());
}

TEST_F(Models, OnlyTheTwelveMostRecentItemsAreShown)
{
    // The newest comes first, so row r holds clip 14 - r and row 11 ends at clip 3. None of these
    // files exists, and they are listed all the same.
    for (int i = 0; i < 15; ++i)
        History::instance()->touch(u"/m/clip %1.mkv"_s.arg(i));
    RecentModel model;
    ASSERT_EQ(model.count(), 12);
    EXPECT_EQ(role(model, 0, "path").toString(), u"/m/clip 14.mkv"_s);
    EXPECT_EQ(role(model, 11, "path").toString(), u"/m/clip 3.mkv"_s);
    History::instance()->remove(u"/m/clip 14.mkv"_s);
    ASSERT_EQ(model.count(), 12);
    // With clip 14 gone the rows start at clip 13, and clip 2, cut off until now, moves up to fill
    // the twelfth.
    EXPECT_EQ(role(model, 11, "path").toString(), u"/m/clip 2.mkv"_s);
}

TEST_F(Models, SavedPlaylistsKeepTheirRowsThroughRenamesAndEdits)
{
    Playlists::instance()->save(u"Old"_s, {u"/m/a.mkv"_s});
    SavedPlaylistModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);

    Playlists::instance()->save(u"New"_s, {u"/m/a.mkv"_s, u"/m/b.mkv"_s});
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(role(model, 0, "name").toString(), u"New"_s);
    EXPECT_EQ(role(model, 0, "countText").toString(), u"2 files"_s);
    EXPECT_EQ(role(model, 1, "countText").toString(), u"1 file"_s);

    // Held across the edits below to prove that the row keeps the same playlist object, not an
    // equal copy.
    const SavedPlaylistPtr old = model.playlistAt(1);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->name, u"Old"_s);
    Playlists::instance()->rename(old, u"Renamed"_s);
    Playlists::instance()->addTo(old, {u"/m/c.mkv"_s, u"/m/d.mkv"_s});
    EXPECT_EQ(role(model, 1, "name").toString(), u"Renamed"_s);
    // One file from the first save and two added; the edits do not bring the playlist to the
    // front, it stays in row 1.
    EXPECT_EQ(role(model, 1, "count").toInt(), 3);
    EXPECT_EQ(model.playlistAt(1), old);
    {
        LanguageGuard fr(u"fr"_s);
        EXPECT_EQ(role(model, 1, "countText").toString(), u"3 fichiers"_s);
    }

    Playlists::instance()->remove(model.playlistAt(0));
    // The only removal in the whole test: a rename or edit done as remove and insert would raise
    // this count.
    EXPECT_EQ(removes.size(), 1);
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.playlistAt(0), old);
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(Models, NamesOfAnyLengthAreShownAndKeptBounded)
{
    // A name pasted by mistake is kept no longer than a card shows; one written in the file by
    // hand is shown bounded.
    Playlists::instance()->save(QString(100'000, u'n'), {u"/m/a.mkv"_s});
    ASSERT_FALSE(Playlists::instance()->lists().isEmpty());
    EXPECT_EQ(Playlists::instance()->lists().front()->name.size(), 200);
    SavedPlaylistModel model;
    Playlists::instance()->rename(model.playlistAt(0), QString(50'000, u'r'));
    EXPECT_EQ(role(model, 0, "name").toString().size(), 200);
    History::instance()->touch(u"https://example.com/"_s + QString(60'000, u'h'));
    RecentModel recent;
    EXPECT_EQ(role(recent, 0, "title").toString().size(), 200);
}

TEST_F(Models, TheGridsShownCellsFollowTheViewAndTheStoreRowByRow)
{
    // Saved from 9 down to 0 because the newest comes first, which puts P0 in cell 0 and makes
    // names match cells.
    for (int i = 9; i >= 0; --i)
        Playlists::instance()->save(u"P%1"_s.arg(i), {u"/m/a.mkv"_s});
    SavedPlaylistModel lists;
    ShownCellsModel shown;
    shown.setColumns(2);
    shown.setRowHeight(70);
    shown.setViewTop(0);
    shown.setViewBottom(70); // row 0 in view, row 1 around it
    shown.setSource(&lists);
    // Writes each shown row as name@cell. The name is read with the source model's own role
    // number, which the shown model must pass through; the cell is the position in the full grid.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < shown.rowCount(); ++r)
            out << shown.data(shown.index(r, 0), lists.roleNames().key("name")).toString() + u'@' +
                       shown.data(shown.index(r, 0), ShownCellsModel::CellRole).toString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{u"P0@0"_s, u"P1@1"_s, u"P2@2"_s, u"P3@3"_s}));

    QSignalSpy resets(&shown, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&shown, &QAbstractItemModel::rowsInserted);
    // Scrolled by two rows: the rows left behind go, the new ones come, nothing is rebuilt.
    shown.setViewTop(164);
    // Two rows down is 164, so rows lie 82 apart: 70 high with a gap of 12. Row 2 fills 164 to
    // 234, and with one row on either side cells 2 to 7 are shown. Between the two calls the top
    // lies below the old bottom, and that must not cause a reset either.
    shown.setViewBottom(234);
    EXPECT_EQ(names(), (QStringList{u"P2@2"_s, u"P3@3"_s, u"P4@4"_s, u"P5@5"_s, u"P6@6"_s, u"P7@7"_s}));
    EXPECT_GT(inserted.size(), 0);
    // A playlist created (the newest first) shifts every row: the view shows what is now there.
    Playlists::instance()->save(u"New"_s, {u"/m/b.mkv"_s});
    // The cells stay 2 to 7 as the view has not moved; each playlist sits one cell further on, so
    // P1 enters and P7 drops out.
    EXPECT_EQ(names(), (QStringList{u"P1@2"_s, u"P2@3"_s, u"P3@4"_s, u"P4@5"_s, u"P5@6"_s, u"P6@7"_s}));
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(Models, QuickAccessFoldersAreLookedForAtEveryChange)
{
    QDir profile(Settings::profileDir());
    // The profile directory is deleted whole, here and at the end, since a folder left in it could
    // add a row to the counts.
    ASSERT_TRUE(profile.removeRecursively() || !profile.exists());
    QuickAccessModel model;
    EXPECT_EQ(model.count(), 0);

    ASSERT_TRUE(profile.mkpath(u"Music"_s) && profile.mkpath(u"Desktop"_s));
    // Creating folders sends no signal, so the model needs this touch to look again.
    History::instance()->touch(u"/m/a.mkv"_s); // any change of a store rebuilds the page
    ASSERT_EQ(model.count(), 2);
    EXPECT_EQ(role(model, 0, "label").toString(), u"My music"_s);
    EXPECT_EQ(role(model, 0, "icon").toString(), u"libraryMusic"_s);
    EXPECT_EQ(role(model, 0, "path").toString(), profile.filePath(u"Music"_s));
    EXPECT_EQ(role(model, 1, "colorTo").value<QColor>(), QColor(u"#38B26A"_s));

    ASSERT_TRUE(QDir(profile.filePath(u"Music"_s)).removeRecursively());
    {
        LanguageGuard fr(u"fr"_s);
        ASSERT_EQ(model.count(), 1);
        // Desktop has moved up to row 0 and its label is translated, both from the one refresh the
        // language switch causes.
        EXPECT_EQ(role(model, 0, "label").toString(), u"Bureau"_s);
    }
    ASSERT_TRUE(profile.removeRecursively());
}
