// The home page in the real window under Xvfb: its sections from seeded stores, the recent cards'
// taps and buttons, the quick-access tiles of the profile, and a playlist card's menu through the
// program's real dialogs.
#include "history.h"
#include "media_fixtures.h"
#include "player_controller.h"
#include "playlists.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "theme_colors.h"
#include "ui_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QQuickItem *visibleText(const UiSession &session, const QString &text)
{
    return session.findVisible([&](QQuickItem *item) {
        return item->property("text").toString() == text && item->metaObject()->indexOfProperty("font") >= 0;
    });
}

QString textOf(QQuickItem *card, const char *name)
{
    auto *item = card ? card->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    return item ? item->property("text").toString() : u"<none>"_s;
}

// A window tall enough for the whole page: every card is on screen, where a user can click it.
bool tallWindow(const UiSession &session)
{
    session.window()->resize(1280, 1040);
    return UiSession::waitFor([&] {
        QQuickItem *page = session.find(u"homePage"_s);
        return page && page->height() > 900;
    });
}

struct HomeUi : ::testing::Test
{
    MediaFixtures media;
    QDir profile{Settings::profileDir()};

    void SetUp() override
    {
        Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
        History::instance()->clear();
        History::instance()->saveNow();
        for (const SavedPlaylistPtr &p : Playlists::instance()->lists())
            Playlists::instance()->remove(p);
        profile.removeRecursively();
    }
    void TearDown() override { profile.removeRecursively(); }

    // History as it would be after playing: most recent last in `refs`.
    void played(const QString &ref, qint64 position, qint64 duration)
    {
        History::instance()->touch(ref);
        History::instance()->progress(ref, position, duration);
    }
};

} // namespace

TEST_F(HomeUi, SeededStoresShowEverySectionWithItsTitlesAndCounts)
{
    const QString clip = q(media.video("Harbour.mkv", 3));
    const QString gone = q(media.missing("Gone.mkv"));
    played(gone, 10'000, 100'000);
    played(u"https://radio.example/live"_s, 0, 0);
    played(clip, 1'500, 3'000);
    History::instance()->saveNow();
    Playlists::instance()->save(u"Just one"_s, {u"/m/a.mkv"_s});
    Playlists::instance()->save(u"Road trip"_s, {clip, u"/m/b.mkv"_s});
    ASSERT_TRUE(profile.mkpath(u"Music"_s) && profile.mkpath(u"Downloads"_s));

    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ASSERT_NE(session.waitForItem(u"homePage"_s), nullptr);

    EXPECT_NE(visibleText(session, u"My playlists"_s), nullptr);
    EXPECT_NE(visibleText(session, u"Continue"_s), nullptr);
    EXPECT_NE(visibleText(session, u"Your videos and music, made simple."_s), nullptr);
    EXPECT_NE(visibleText(session, u"play / pause"_s), nullptr);
    EXPECT_FALSE(session.find(u"noPlaylistsText"_s)->isVisible());

    // Two of the four folders exist: two tiles, music before downloads, two columns at most.
    QQuickItem *music = session.waitForItem(u"quickAccessTile_0"_s);
    QQuickItem *downloads = session.waitForItem(u"quickAccessTile_1"_s);
    ASSERT_TRUE(music && downloads);
    EXPECT_EQ(music->property("label").toString(), u"My music"_s);
    EXPECT_EQ(downloads->property("label").toString(), u"Downloads"_s);
    EXPECT_EQ(session.find(u"quickAccessTile_2"_s), nullptr);

    // Playlists, newest first, with their counts; cards 12 apart in a row.
    QQuickItem *road = session.waitForItem(u"playlistCard_0"_s);
    QQuickItem *empty = session.waitForItem(u"playlistCard_1"_s);
    ASSERT_TRUE(road && empty);
    EXPECT_EQ(textOf(road, "cardTitle"), u"Road trip"_s);
    EXPECT_EQ(textOf(road, "cardDetail"), u"2 files"_s);
    EXPECT_EQ(textOf(empty, "cardDetail"), u"1 file"_s);
    EXPECT_TRUE(UiSession::waitFor([&] { return empty->x() == road->x() + road->width() + 12; }))
        << empty->x() << " " << road->x() + road->width();

    // Recent items: progress, link, missing (greyed).
    QQuickItem *harbour = session.waitForItem(u"recentCard_0"_s);
    ASSERT_NE(harbour, nullptr);
    EXPECT_EQ(textOf(harbour, "cardTitle"), u"Harbour"_s);
    EXPECT_EQ(textOf(harbour, "cardDetail"), u"0:01 left"_s);
    EXPECT_EQ(textOf(session.find(u"recentCard_1"_s), "cardDetail"), u"Link"_s);
    QQuickItem *missing = session.find(u"recentCard_2"_s);
    EXPECT_EQ(textOf(missing, "cardDetail"), u"File not found"_s);
    EXPECT_DOUBLE_EQ(missing->opacity(), 0.5);
    auto *bar = harbour->findChild<QQuickItem *>(u"cardProgress"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->width(), harbour->width() * 0.5, 1.0);

    // The language switches every text at once.
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    EXPECT_TRUE(UiSession::waitFor([&] { return textOf(road, "cardDetail") == u"2 fichiers"_s; }));
    EXPECT_EQ(textOf(harbour, "cardDetail"), u"Reste 0:01"_s);
    EXPECT_NE(visibleText(session, u"Mes listes de lecture"_s), nullptr);
    EXPECT_NE(visibleText(session, u"Reprendre"_s), nullptr);
}

// 20 000 saved playlists: only the cards in view are made, wherever the page is scrolled, and the
// window answers at once (building every card took over 20 s and gigabytes).
TEST_F(HomeUi, ThousandsOfPlaylistsMakeOnlyTheCardsInViewAndTheLastOneIsReachable)
{
    constexpr int kLists = 20'000;
    QByteArray file = "[";
    for (int i = 0; i < kLists; ++i)
        file += (i ? "," : "") + QByteArray(R"({"name":"List )") + QByteArray::number(i) +
                R"(","items":["/m/a.mkv"]})";
    file += "]";
    {
        QFile out(Playlists::instance()->filePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(out).absolutePath()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(file), file.size());
    }
    Playlists::instance()->load();
    ASSERT_EQ(Playlists::instance()->lists().size(), kLists);

    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickItem *first = session.waitForItem(u"playlistCard_0"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(first, "cardTitle"), u"List 0"_s);
    QQuickItem *page = session.find(u"homePage"_s);
    const auto cards = [&] {
        int n = 0;
        UiSession::findVisibleUnder(page, [&](QQuickItem *item) {
            n += item->objectName().startsWith(u"playlistCard_"_s);
            return false;
        });
        return n;
    };
    EXPECT_LT(cards(), 100);

    // Scrolled to the very end: the last card is there, and still only a few exist.
    QQuickItem *scroller = session.find(u"homeScroller"_s);
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    QQuickItem *last = session.waitForItem(u"playlistCard_%1"_s.arg(kLists - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(textOf(last, "cardTitle"), u"List %1"_s.arg(kLists - 1));
    EXPECT_TRUE(UiSession::waitFor([&] { return session.find(u"playlistCard_0"_s) == nullptr; }))
        << "the cards scrolled away are still there";
    EXPECT_LT(cards(), 100);

    // The page answers: a tap plays the last playlist's item at once.
    const QString clip = q(media.video("Tail.mkv", 3));
    Playlists::instance()->addTo(Playlists::instance()->lists().back(), {clip});
    session.click(last);
    EXPECT_TRUE(
        UiSession::waitFor([&] { return session.window()->title() == u"Tail - KAVRO PLAYER"_s; }, 30000))
        << session.window()->title().toStdString();
}

TEST_F(HomeUi, ClearAllEmptiesTheHistoryAtOnce)
{
    played(u"/m/a.mkv"_s, 0, 0);
    played(u"/m/b.mkv"_s, 0, 0);
    History::instance()->saveNow();
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ShellState *shell = session.shell();
    QQuickItem *clear = session.waitForItem(u"clearHistoryButton"_s);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(session.find(u"recentCard_1"_s), nullptr);

    session.click(clear);
    EXPECT_TRUE(History::instance()->entries().isEmpty());
    EXPECT_EQ(shell->dialogBridge()->pendingCount(), 0); // no question asked
    EXPECT_TRUE(UiSession::waitFor([&] { return !session.find(u"recentSection"_s)->isVisible(); }));
    EXPECT_EQ(visibleText(session, u"Continue"_s), nullptr);
}

TEST_F(HomeUi, ATapOnARecentCardPlaysItAndAMissingOneOnlyGoesAway)
{
    const QString clip = q(media.video("Harbour.mkv", 6));
    const QString gone = q(media.missing("Gone.mkv"));
    played(clip, 0, 0);
    played(gone, 0, 0);
    History::instance()->saveNow();
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ShellState *shell = session.shell();

    // The missing file takes no tap, but its remove button works.
    QQuickItem *missing = session.waitForItem(u"recentCard_0"_s);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(textOf(missing, "cardDetail"), u"File not found"_s);
    session.click(missing);
    QTest::qWait(300);
    EXPECT_FALSE(shell->hasMedia());
    session.hover(missing);
    auto *remove = missing->findChild<QQuickItem *>(u"removeRecentButton"_s);
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return remove->opacity() == 1.0; }));
    session.click(remove);
    EXPECT_FALSE(History::instance()->find(gone));
    EXPECT_TRUE(UiSession::waitFor([&] { return textOf(session.find(u"recentCard_0"_s), "cardTitle") == u"Harbour"_s; }));
    EXPECT_EQ(session.find(u"recentCard_1"_s), nullptr);

    // Under the pointer the kind icon gives way to the play arrow; a tap plays the item.
    QQuickItem *card = session.find(u"recentCard_0"_s);
    session.hover(card, {40, 35});
    EXPECT_TRUE(UiSession::waitFor(
        [&] { return textOf(card, "cardGlyph") == QString(QChar(0xe037)); }));
    session.click(card, {}, Qt::LeftButton, {card->width() / 2, card->height() / 2});
    ASSERT_TRUE(UiSession::waitFor([&] { return session.window()->title() == u"Harbour - KAVRO PLAYER"_s; }, 30000))
        << session.window()->title().toStdString();
    EXPECT_EQ(shell->controller()->queue(), QStringList{clip});
}

TEST_F(HomeUi, AProfileWithoutItsFoldersShowsNoTilesAndNoPlaylistsShowsTheHint)
{
    ASSERT_TRUE(profile.mkpath(u"Vids"_s)); // none of the folders looked for
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ASSERT_NE(session.waitForItem(u"noPlaylistsText"_s), nullptr);
    EXPECT_FALSE(session.find(u"quickAccess"_s)->isVisible());
    EXPECT_EQ(session.find(u"quickAccessTile_0"_s), nullptr);
    EXPECT_FALSE(session.find(u"recentSection"_s)->isVisible());
    EXPECT_EQ(session.find(u"playlistCard_0"_s), nullptr);
}

// Once shown, a home screen where nothing moves is not drawn again: the dialogs, when they were made
// with the screen, ran an animation that redrew the window for two and a half seconds after each start.
TEST_F(HomeUi, OnceShownTheStillHomeScreenIsNotDrawnAgain)
{
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_NE(session.waitForItem(u"openCard"_s), nullptr);
    // The pictures are read in the background and drawn when they come (later on a loaded machine):
    // once none is still loading, the frame that draws them goes by first.
    const std::function<bool(QQuickItem *)> loading = [&](QQuickItem *item) {
        if (item->inherits("QQuickImage") && item->property("status").toInt() == 2 /* Image.Loading */)
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.begin(), children.end(), loading);
    };
    ASSERT_TRUE(UiSession::waitFor([&] { return !loading(session.window()->contentItem()); }, 20000));

    std::atomic<int> swapped = 0; // counted on the render thread
    QObject::connect(session.window(), &QQuickWindow::frameSwapped, session.window(), [&] { ++swapped; },
                     Qt::DirectConnection);
    UiSession::waitFor([&] { return swapped.load() > 0; }, 500);
    swapped = 0;
    QTest::qWait(1500);
    EXPECT_LE(swapped.load(), 2) << "the window was drawn while nothing on it changed";

    // The settings dialog, no longer made with the screen, is made when asked for.
    EXPECT_EQ(session.findObject(u"settingsDialog"_s), nullptr);
    QMetaObject::invokeMethod(session.find(u"shell"_s)->property("state").value<QObject *>(), "settings");
    EXPECT_TRUE(UiSession::waitFor([&] {
        QObject *dialog = session.findObject(u"settingsDialog"_s);
        return dialog && dialog->property("opened").toBool();
    }));
}

// The open card's frosted glass is read, blurred and masked at a quarter of the card's size and scaled
// back up: whatever the window's size, it reads the page's backdrop right under the card and covers
// the card exactly, not a pixel past its rounded frame.
TEST_F(HomeUi, TheOpenCardsGlassReadsWhatLiesUnderItAndCoversItExactly)
{
    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickItem *card = session.waitForItem(u"openCard"_s);
    QQuickItem *glass = session.find(u"openCardGlass"_s);
    QQuickItem *backdrop = session.find(u"openCardBackdrop"_s);
    ASSERT_TRUE(card && glass && backdrop);
    QQuickItem *page = session.find(u"homePage"_s);

    const auto near = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.x() - b.x()) < 0.5 && qAbs(a.y() - b.y()) < 0.5 && qAbs(a.width() - b.width()) < 0.5 &&
               qAbs(a.height() - b.height()) < 0.5;
    };
    for (const QSize size : {QSize(1280, 720), QSize(900, 600), QSize(1600, 1000)}) {
        session.window()->resize(size);
        ASSERT_TRUE(UiSession::waitFor([&] { return qAbs(page->width() + page->x() - size.width()) < 1; }));
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(UiSession::waitFor([&] {
            return near(glass->mapRectToScene(QRectF(0, 0, glass->width(), glass->height())), cardRect);
        })) << size.width();
        const QRectF under = card->mapRectToItem(page, QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(UiSession::waitFor([&] { return near(backdrop->property("sourceRect").toRectF(), under); }))
            << size.width();
        EXPECT_EQ(backdrop->property("textureSize").toSize(),
                  QSize(qCeil(card->width() / 4), qCeil(card->height() / 4)));
    }
}

// The quick-access tile: a tap opens the real file dialog on its folder; the play button plays it all.
TEST_F(HomeUi, QuickAccessTileOpensItsFolderAndPlaysIt)
{
    const QString videos = profile.filePath(u"Videos"_s);
    ASSERT_TRUE(profile.mkpath(u"Videos"_s));
    QFile::copy(q(media.video("Clip 2.mkv", 4)), videos + u"/Clip 2.mkv"_s);
    QFile::copy(q(media.video("Clip 10.mkv", 4)), videos + u"/Clip 10.mkv"_s);
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ShellState *shell = session.shell();
    QQuickItem *tile = session.waitForItem(u"quickAccessTile_0"_s);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->property("label").toString(), u"My videos"_s);

    session.click(tile, {}, Qt::LeftButton, {60, tile->height() / 2});
    QQuickItem *list = session.waitForItem(u"fileDialogListView"_s, 15000);
    ASSERT_NE(list, nullptr) << "the file dialog did not appear";
    QObject *dialog = session.findObject(u"fileDialog"_s);
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(videos));
    EXPECT_EQ(dialog->property("nameFilters").toStringList().size(), 1);
    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return !list->isVisible(); }));
    EXPECT_FALSE(shell->hasMedia());

    auto *play = tile->findChild<QQuickItem *>(u"quickAccessPlay"_s);
    ASSERT_NE(play, nullptr);
    session.click(play);
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->controller()->queue().size() == 2; }, 30000));
    EXPECT_EQ(shell->controller()->queue(), (QStringList{videos + u"/Clip 2.mkv"_s, videos + u"/Clip 10.mkv"_s}));
}

// A playlist card's menu through the program's own dialogs, as a user goes: rename in the name
// dialog, delete after the question; a tap on the card plays it.
TEST_F(HomeUi, PlaylistCardMenuRenamesAndDeletesThroughTheRealDialogs)
{
    const QString clip = q(media.video("Sunrise.mkv", 6));
    Playlists::instance()->save(u"Other"_s, {u"/m/x.mkv"_s, u"/m/y.mkv"_s});
    Playlists::instance()->save(u"Mornings"_s, {clip});
    UiSession session;
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(tallWindow(session));
    ShellState *shell = session.shell();
    QQuickItem *card = session.waitForItem(u"playlistCard_0"_s);
    ASSERT_NE(card, nullptr);

    // A dialog that closes takes the pointer until its fade-out ends.
    auto closed = [&](const char *dialog) {
        return UiSession::waitFor([&] { return !session.findObject(QString::fromLatin1(dialog))->property("visible").toBool(); });
    };
    auto openMenuAndChoose = [&](int row) {
        auto *dots = card->findChild<QQuickItem *>(u"playlistMenuButton"_s);
        if (!dots)
            return false;
        session.click(dots);
        QQuickItem *entry = session.waitForItem(u"menuRow_%1"_s.arg(row));
        if (!entry)
            return false;
        session.click(entry);
        return true;
    };

    // Rename… (entry 2): the field holds the name, selected; typing replaces it.
    ASSERT_TRUE(openMenuAndChoose(2));
    QQuickItem *field = session.waitForItem(u"playlistNameField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(session.findObject(u"playlistNameDialog"_s)->property("title").toString(), u"Rename the playlist"_s);
    ASSERT_TRUE(UiSession::waitFor([&] { return field->hasActiveFocus(); }));
    EXPECT_EQ(field->property("selectedText").toString(), u"Mornings"_s);
    session.type(u"Other"_s);
    session.key(Qt::Key_Return);
    ASSERT_TRUE(UiSession::waitFor([&] { return textOf(card, "cardTitle") == u"Other"_s; }));
    EXPECT_EQ(Playlists::instance()->lists().size(), 2);
    ASSERT_TRUE(closed("playlistNameDialog"));

    // Delete (entry 4): Cancel keeps it, Delete removes it; the clip stays on disk.
    const QPoint corner(4, session.window()->height() - 4);
    const QColor undimmed = session.grab().pixelColor(corner);
    ASSERT_TRUE(openMenuAndChoose(4));
    QQuickItem *cancel = session.waitForItem(u"confirmCancel"_s);
    ASSERT_NE(cancel, nullptr);
    // The buttons read as written, not in capitals.
    for (const QString &name : {u"confirmCancel"_s, u"confirmAccept"_s})
        EXPECT_NE(session.find(name)->property("font").value<QFont>().capitalization(), QFont::AllUppercase)
            << name.toStdString();
    // The window behind is dimmed with black (54 %), not washed with a grey.
    const auto dimmed = [&](int channel, int before) { return std::abs(channel - before * 117 / 255) <= 3; };
    EXPECT_TRUE(UiSession::waitFor([&] {
        const QColor c = session.grab().pixelColor(corner);
        return dimmed(c.red(), undimmed.red()) && dimmed(c.green(), undimmed.green()) && dimmed(c.blue(), undimmed.blue());
    })) << session.grab().pixelColor(corner).name().toStdString() << " over " << undimmed.name().toStdString();
    EXPECT_EQ(session.find(u"confirmText"_s)->property("text").toString(),
              u"\"Other\" will be deleted. Your files are not affected."_s);
    session.click(cancel);
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->dialogBridge()->pendingCount() == 0; }));
    EXPECT_EQ(Playlists::instance()->lists().size(), 2);
    ASSERT_TRUE(closed("confirmDialog"));

    // A tap on the card plays the playlist.
    session.click(card, {}, Qt::LeftButton, {card->width() / 3, card->height() / 2});
    ASSERT_TRUE(UiSession::waitFor([&] { return session.window()->title() == u"Sunrise - KAVRO PLAYER"_s; }, 30000));
    shell->controller()->stop();
    ASSERT_TRUE(UiSession::waitFor([&] { return !shell->hasMedia(); }));
    // The home page is built anew: its cards, and the played clip among the recent items.
    QQuickItem *page = nullptr;
    ASSERT_TRUE(UiSession::waitFor([&] {
        // The page that went is deleted later: let that happen, so only the new one is found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = session.waitForItem(u"homePage"_s, 100);
        card = UiSession::findVisibleUnder(page, [](QQuickItem *item) { return item->objectName() == u"playlistCard_0"_s; });
        QQuickItem *next = UiSession::findVisibleUnder(page, [](QQuickItem *item) { return item->objectName() == u"playlistCard_1"_s; });
        // Laid out: the second card stands beside the first, not on it.
        return card && next && next->x() > card->x() + card->width() && textOf(card, "cardDetail") == u"1 file"_s;
    }, 15000));
    EXPECT_TRUE(UiSession::waitFor(
        [&] {
            return textOf(UiSession::findVisibleUnder(page, [](QQuickItem *item) { return item->objectName() == u"recentCard_0"_s; }),
                          "cardTitle") == u"Sunrise"_s;
        }));

    ASSERT_TRUE(openMenuAndChoose(4));
    QQuickItem *accept = session.waitForItem(u"confirmAccept"_s);
    ASSERT_NE(accept, nullptr);
    session.click(accept);
    ASSERT_TRUE(UiSession::waitFor([&] { return Playlists::instance()->lists().size() == 1; }));
    EXPECT_EQ(Playlists::instance()->lists().first()->name, u"Other"_s);
    EXPECT_EQ(Playlists::instance()->lists().first()->items, (QStringList{u"/m/x.mkv"_s, u"/m/y.mkv"_s}));
    EXPECT_TRUE(QFile::exists(clip));
}

// The side strip is as tall as the window: its tooltip shows next to the pointer, not at the top.
TEST_F(HomeUi, TheSideStripsTooltipShowsNextToThePointer)
{
    UiSession session;
    ASSERT_TRUE(session.ok());
    QQuickItem *strip = session.waitForItem(u"sideStrip"_s);
    ASSERT_NE(strip, nullptr);
    Settings::instance()->update(Settings::Changes{.sidebar = true});
    ASSERT_TRUE(UiSession::waitFor([&] { return strip->mapToScene({0, 0}).x() == 240; }));
    const QPointF at(strip->width() / 2, strip->height() * 2 / 3);
    const QPointF pointer = strip->mapToScene(at);
    session.hover(strip, {at.x(), at.y() - 4});
    session.hover(strip, at);
    // The tooltip on screen, wherever it is made.
    QQuickItem *tip = nullptr;
    ASSERT_TRUE(UiSession::waitFor([&] {
        tip = UiSession::findVisibleUnder(session.window()->contentItem(), [](QQuickItem *item) {
            return item->parent() && item->parent()->inherits("QQuickToolTip") && item->opacity() > 0.5;
        });
        return tip != nullptr;
    }));
    const QRectF rect = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
    EXPECT_LT(std::abs(rect.top() - pointer.y()), 48) << rect.top() << " against the pointer at " << pointer.y();
    EXPECT_LT(std::abs(rect.left() - pointer.x()), 48) << rect.left() << " against the pointer at " << pointer.x();
    EXPECT_EQ(tip->parent()->property("text").toString(), u"Collapse the column"_s);
}

// The small layout glitches: on a narrow page the shortcut lines are each centred; the quick-access
// labels sit on one middle line even when one is shrunk to fit ("Téléchargements"); the settings
// dialog shows its swatches four and four, and the current one's ring shows in light mode.
TEST_F(HomeUi, NarrowPageLinesTileLabelsAndSwatchesHoldTheirLayout)
{
    for (const QString &folder : {u"Videos"_s, u"Music"_s, u"Downloads"_s, u"Desktop"_s})
        ASSERT_TRUE(profile.mkpath(folder));
    UiSession session;
    ASSERT_TRUE(session.ok());
    Settings::instance()->update(Settings::Changes{.dark = false});
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    session.window()->resize(760, 1040);

    QQuickItem *hint = session.waitForItem(u"shortcutsHint"_s);
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return session.find(u"shortcutsLine_1"_s) != nullptr; }))
        << "the hints fit one line: the page is not narrow";
    const double middle = hint->mapToScene({hint->width() / 2, 0}).x();
    for (int i = 0; QQuickItem *line = session.find(u"shortcutsLine_%1"_s.arg(i)); ++i)
        EXPECT_NEAR(line->mapToScene({line->width() / 2, 0}).x(), middle, 1.0) << "line " << i;

    // The labels' middle lines, where the text is drawn.
    std::vector<double> middles;
    UiSession::findVisibleUnder(session.root(), [&](QQuickItem *label) {
        if (label->objectName() == u"tileLabel"_s) {
            const bool centred = label->property("verticalAlignment").toInt() == Qt::AlignVCenter;
            const double drawn = centred ? label->height() / 2 : label->property("contentHeight").toDouble() / 2;
            middles.push_back(label->mapToScene({0, drawn}).y());
        }
        return false; // every one of them
    });
    ASSERT_EQ(middles.size(), 4u);
    // Two rows of two at this width: each row's labels on one line.
    std::sort(middles.begin(), middles.end());
    EXPECT_NEAR(middles[0], middles[1], 0.5);
    EXPECT_NEAR(middles[2], middles[3], 0.5);
    session.saveScreenshot(u"home-narrow-light-fr"_s);

    session.shell()->settings();
    QQuickItem *first = session.waitForItem(u"settingsSwatch_emerald"_s);
    ASSERT_NE(first, nullptr);
    const auto rowOf = [&](const AccentColor &accent) {
        return session.find(u"settingsSwatch_"_s + accent.key)->mapToScene({0, 0}).y();
    };
    const QList<AccentColor> &palette = Settings::palette();
    QQuickItem *swatches = session.find(u"settingsSwatches"_s);
    ASSERT_TRUE(UiSession::waitFor([&] { return rowOf(palette[4]) > rowOf(palette[0]); })) << swatches->width();
    for (int i = 0; i < palette.size(); ++i)
        EXPECT_NEAR(rowOf(palette[i]), rowOf(palette[i < 4 ? 0 : 4]), 0.5) << palette[i].key.toStdString();
    EXPECT_GT(rowOf(palette[4]), rowOf(palette[0]));
    auto *ring = first->property("background").value<QQuickItem *>()->property("border").value<QObject *>();
    const QColor ringColour = ring->property("color").value<QColor>();
    const QColor dialog = session.findObject(u"settingsDialog"_s)->property("background").value<QQuickItem *>()->property("color").value<QColor>();
    EXPECT_GE(ThemeColors::contrast(ringColour, dialog), 3.0)
        << ringColour.name().toStdString() << " on " << dialog.name().toStdString();
    session.saveScreenshot(u"settings-swatches-light"_s);
}
