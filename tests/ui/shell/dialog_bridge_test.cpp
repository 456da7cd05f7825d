// The bridge between the shell's waits and the window's dialogs: requests, answers, cancellation.
#include "dialog_bridge.h"
#include "language_guard.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The spy stands in for the window: a test reads a request's id, kind and arguments from it and
// answers through accept() or reject(). The bridge is held by pointer so that a test can destroy
// it while requests are still open.
struct Bridge : ::testing::Test
{
    std::unique_ptr<DialogBridge> bridge = std::make_unique<DialogBridge>();
    // Declared after the bridge because its initialiser needs the bridge to exist; members are
    // built in declaration order.
    QSignalSpy spy{bridge.get(), &DialogBridge::requested};

    // These three read the newest request and need at least one to have been made, as last() on an
    // empty spy is not allowed.
    int lastId() const { return spy.last().at(0).toInt(); }
    QString lastKind() const { return spy.last().at(1).toString(); }
    QVariantMap lastArgs() const { return spy.last().at(2).toMap(); }
};

} // namespace

TEST(DialogBridgeFilters, EveryGroupListsBothCasesAndAGroupWithoutExtensionsTakesAll)
{
    // Each extension is listed in lower and upper case, so a case-sensitive match still finds
    // CLIP.MKV. An empty extension list becomes a plain *.
    const QStringList filters =
        DialogBridge::nameFilters({{u"Videos and music"_s, {u"mp4"_s, u"mkv"_s}}, {u"All files"_s, {}}});
    EXPECT_EQ(filters, (QStringList{u"Videos and music (*.mp4 *.MP4 *.mkv *.MKV)"_s, u"All files (*)"_s}));
}

TEST_F(Bridge, OpenFilesAsksWithGroupsAndAnswersLocalPathsInDialogOrder)
{
    auto future = bridge->openFiles(u"Open files"_s, {{u"Subtitles"_s, {u"srt"_s}}}, true, u"/tmp"_s);
    // The request is emitted inside the call itself, so no event loop has to run before it can be
    // read.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(lastKind(), u"openFiles"_s);
    EXPECT_EQ(lastArgs().value(u"title"_s).toString(), u"Open files"_s);
    EXPECT_EQ(lastArgs().value(u"nameFilters"_s).toStringList(), QStringList{u"Subtitles (*.srt *.SRT)"_s});
    EXPECT_TRUE(lastArgs().value(u"multiple"_s).toBool());
    EXPECT_EQ(lastArgs().value(u"folder"_s).toUrl(), QUrl::fromLocalFile(u"/tmp"_s));
    EXPECT_FALSE(future.isFinished());

    // The names are out of alphabetical order and one contains a space, so sorting them or leaving
    // the space percent-encoded would fail.
    const QList<QUrl> chosen{QUrl::fromLocalFile(u"/m/b c.mkv"_s), QUrl::fromLocalFile(u"/m/a.mkv"_s)};
    EXPECT_TRUE(bridge->accept(lastId(), QVariant::fromValue(chosen)));
    // accept() finishes the future before it returns. Checking this first matters, because
    // result() would otherwise block the test for good.
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), (QStringList{u"/m/b c.mkv"_s, u"/m/a.mkv"_s}));
    EXPECT_EQ(bridge->pendingCount(), 0);
}

TEST_F(Bridge, CancelledAndUnansweredDialogsEndWithoutResult)
{
    auto files = bridge->openFiles(u"t"_s, {}, false);
    bridge->reject(lastId());
    ASSERT_TRUE(files.isFinished());
    // A cancelled dialog still delivers a value, here an empty list, so a waiting caller can read
    // result() without a special case.
    EXPECT_TRUE(files.result().isEmpty());

    auto folder = bridge->chooseFolder(u"t"_s, u"Play this folder"_s);
    EXPECT_EQ(lastArgs().value(u"acceptLabel"_s).toString(), u"Play this folder"_s);
    auto link = bridge->askLink(u"https://x"_s);
    auto name = bridge->askPlaylistName({}, {});
    auto yes = bridge->confirm(u"t"_s, u"q"_s, u"Replace"_s);
    // The rejected file dialog no longer counts, which leaves the four requests made since.
    // Several may be open at once, each with its own id.
    EXPECT_EQ(bridge->pendingCount(), 4);

    // The window goes away with its dialogs open.
    bridge.reset();
    // Destroying the bridge has to finish each open future, or whoever waits on one would hang.
    // The values match a cancel: an empty path, no text, and "no" for the confirmation.
    ASSERT_TRUE(folder.isFinished() && link.isFinished() && name.isFinished() && yes.isFinished());
    EXPECT_TRUE(folder.result().isEmpty());
    EXPECT_FALSE(link.result().has_value());
    EXPECT_FALSE(name.result().has_value());
    EXPECT_FALSE(yes.result());
}

TEST_F(Bridge, LinkDialogCarriesItsTextsAndTrimsTheAnswer)
{
    // Set before the request, because the translated texts travel in its arguments.
    LanguageGuard lang(u"fr"_s);
    auto link = bridge->askLink(u"https://example.org/a.mp4"_s);
    EXPECT_EQ(lastKind(), u"link"_s);
    EXPECT_EQ(lastArgs().value(u"title"_s).toString(), u"Ouvrir un lien"_s);
    EXPECT_EQ(lastArgs().value(u"initial"_s).toString(), u"https://example.org/a.mp4"_s);
    EXPECT_EQ(lastArgs().value(u"placeholder"_s).toString(), u"https://…/video.mp4  ·  .m3u8  ·  rtsp://…"_s);
    EXPECT_TRUE(bridge->accept(lastId(), u"  example.org/x.mp4 \n"_s));
    ASSERT_TRUE(link.isFinished());
    // Spaces and the line break are trimmed, but no scheme is added: the link comes back as typed.
    EXPECT_EQ(link.result(), std::optional<QString>(u"example.org/x.mp4"_s));
}

TEST_F(Bridge, PlaylistNameOfSpacesKeepsTheDialogOpen)
{
    LanguageGuard lang(u"en"_s);
    // With no title given, the default one is used; the rename request further down passes its
    // own.
    auto name = bridge->askPlaylistName({}, {});
    EXPECT_EQ(lastKind(), u"playlistName"_s);
    EXPECT_EQ(lastArgs().value(u"title"_s).toString(), u"Playlist name"_s);
    EXPECT_EQ(lastArgs().value(u"placeholder"_s).toString(), u"My playlist"_s);
    EXPECT_EQ(lastArgs().value(u"maxLength"_s).toInt(), 60);

    // False means that the answer was not taken and the dialog should stay open. The request keeps
    // its id, so the next accept() can answer it without a new request being emitted.
    EXPECT_FALSE(bridge->accept(lastId(), u"   "_s));
    EXPECT_FALSE(name.isFinished());
    EXPECT_EQ(bridge->pendingCount(), 1);
    EXPECT_TRUE(bridge->accept(lastId(), u"  Road trip  "_s));
    ASSERT_TRUE(name.isFinished());
    EXPECT_EQ(name.result(), std::optional<QString>(u"Road trip"_s));

    auto renamed = bridge->askPlaylistName(u"Old"_s, u"Rename the playlist"_s);
    EXPECT_EQ(lastArgs().value(u"title"_s).toString(), u"Rename the playlist"_s);
    EXPECT_EQ(lastArgs().value(u"initial"_s).toString(), u"Old"_s);
    bridge->reject(lastId());
    // Cancelling a rename gives no value, not the old name, so the caller can tell it from a
    // confirmed but unchanged name.
    EXPECT_FALSE(renamed.result().has_value());
}

TEST_F(Bridge, AnswersToUnknownOrFinishedRequestsAreIgnored)
{
    auto yes = bridge->confirm(u"t"_s, u"q"_s, u"Delete"_s);
    const int id = lastId();
    // A confirmation needs no answer value; accepting it at all means yes.
    EXPECT_TRUE(bridge->accept(id, {}));
    EXPECT_TRUE(yes.result());
    bridge->reject(id);
    // An id that was never handed out still returns true, because false is kept for "leave the
    // dialog open", and there is nothing here to keep open.
    EXPECT_TRUE(bridge->accept(id + 100, {}));
    EXPECT_EQ(bridge->pendingCount(), 0);
}
