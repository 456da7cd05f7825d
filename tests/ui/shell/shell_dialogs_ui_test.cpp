// Every file and folder dialog the program opens, for real, in the real window under Xvfb: there is
// no native dialog here, so the toolkit's own dialog is what appears, and a user picks a file or a
// folder in it by typing its path (Ctrl+L in the dialog) as on a desktop without a platform theme.
#include "dialog_bridge.h"
#include "media_fixtures.h"
#include "open_commands.h"
#include "player_controller.h"
#include "playlists.h"
#include "qt_path.h"
#include "settings.h"
#include "shell_state.h"
#include "ui_session.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A button of the open dialog, by the text it shows.
QQuickItem *dialogButton(const UiSession &session, const QString &text)
{
    return session.findVisible([&](QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
    });
}

// The toolkit's dialog on screen: its list of files (or folders) is shown inside the real window.
QQuickItem *waitForDialogList(const UiSession &session, const QString &listName)
{
    QQuickItem *list = session.waitForItem(listName, 15000);
    if (list && list->window() != session.window())
        return nullptr;
    return list;
}

// What a user types in the toolkit's dialog: Ctrl+L opens the path field, the path, Enter.
void typePath(const UiSession &session, const QString &path)
{
    session.key(Qt::Key_L, Qt::ControlModifier);
    session.key(Qt::Key_A, Qt::ControlModifier); // the field starts with the current folder, selected
    session.type(path);
    session.key(Qt::Key_Return);
}

bool hasExternalSubtitle(PlayerController *controller)
{
    for (const QVariant &track : controller->player()->subtitleTracks()) {
        if (track.toMap().value(u"external"_s).toBool())
            return true;
    }
    return false;
}

struct DialogsUi : ::testing::Test
{
    MediaFixtures media;
    void SetUp() override { Settings::instance()->update(Settings::Changes{.lang = u"en"_s}); }
};

} // namespace

TEST_F(DialogsUi, OpenFilesDialogAppearsOverTheWindowAndPlaysTheChosenClip)
{
    const QString clip = q(media.video("Harbour.mkv", 6));
    UiSession session;
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    // Ctrl+O on the home screen opens it; Escape cancels without a trace.
    session.key(Qt::Key_O, Qt::ControlModifier);
    QQuickItem *list = waitForDialogList(session, u"fileDialogListView"_s);
    ASSERT_NE(list, nullptr) << "the open-files dialog did not appear in the window";
    EXPECT_EQ(session.findObject(u"fileDialog"_s)->property("title").toString(), u"Open files"_s);
    const QString shot = session.saveScreenshot(u"open-files-dialog"_s);
    EXPECT_FALSE(shot.isEmpty());
    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(shell->dialogBridge()->pendingCount(), 0);
    EXPECT_FALSE(shell->hasMedia());

    // The home page's "Open files" button: the user types the clip's path and it plays.
    QQuickItem *button = session.waitForItem(u"openFilesButton"_s);
    ASSERT_NE(button, nullptr);
    session.click(button);
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr);
    typePath(session, clip);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return shell->hasMedia() && shell->controller()->player()->duration() > 0; }, 30000));
    EXPECT_EQ(shell->controller()->queue(), QStringList{clip});
    EXPECT_NE(session.waitForItem(u"playerView"_s), nullptr);
}

TEST_F(DialogsUi, PlayAFolderDialogPlaysTheChosenFolder)
{
    const QString folder = q(media.dir() / "Holidays");
    media.video("Holidays/10 Beach.mkv", 4);
    media.video("Holidays/2 Hills.mkv", 4);
    media.file("Holidays/notes.txt", "x");
    UiSession session;
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);

    QQuickItem *button = session.waitForItem(u"openFolderButton"_s);
    ASSERT_NE(button, nullptr);
    session.click(button);
    ASSERT_NE(waitForDialogList(session, u"folderDialogListView"_s), nullptr)
        << "the folder dialog did not appear in the window";
    // To the folder that holds it, a click on it, then the dialog's own confirm button.
    typePath(session, q(media.dir()));
    QQuickItem *entry = nullptr;
    ASSERT_TRUE(UiSession::waitFor([&] {
        return (entry = session.findVisible([](QQuickItem *item) {
                    return item->objectName().startsWith(u"folderDialogDelegate"_s) &&
                           item->property("fileName").toString() == u"Holidays"_s;
                }));
    }));
    session.click(entry);
    QQuickItem *play = dialogButton(session, u"Play this folder"_s);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return play->isEnabled(); }));
    session.saveScreenshot(u"folder-dialog"_s);
    session.click(play);
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->controller()->queue().size() == 2; }, 30000));
    EXPECT_EQ(shell->controller()->queue(),
              (QStringList{folder + u"/2 Hills.mkv"_s, folder + u"/10 Beach.mkv"_s}));
    EXPECT_TRUE(UiSession::waitFor([&] { return shell->controller()->player()->duration() > 0; }, 30000));
}

TEST_F(DialogsUi, SubtitleDialogLoadsTheChosenFile)
{
    const QString clip = q(media.video("clip.mkv", 10));
    const QString srt = q(media.subtitle("other.srt", 10));
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(UiSession::waitFor(
        [&] { return shell->hasMedia() && shell->controller()->player()->duration() > 0; }, 30000));

    // The subtitle menu's command, over the player view.
    shell->commands()->loadSubtitleFile();
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr)
        << "the subtitle dialog did not appear in the window";
    EXPECT_EQ(session.findObject(u"fileDialog"_s)->property("title").toString(), u"Load subtitles"_s);
    typePath(session, srt);
    EXPECT_TRUE(UiSession::waitFor([&] { return hasExternalSubtitle(shell->controller()); }, 20000));
    EXPECT_EQ(shell->controller()->queue(), QStringList{clip});
}

// The save dialog, as the playlist export asks for it: the suggested name stands in the file-name
// field, the user picks the folder and saves; the chosen path is where the playlist is written.
TEST_F(DialogsUi, SaveDialogGivesTheTargetAndThePlaylistIsWrittenThere)
{
    const QString clip = q(media.video("clip.mkv"));
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    UiSession session;
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    QFuture<QString> chosen =
        shell->dialogBridge()->saveFile(u"Export"_s, u"Road trip.m3u8"_s, {{u"Playlist"_s, {u"m3u8"_s}}});
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr)
        << "the save dialog did not appear in the window";
    QQuickItem *name = session.waitForItem(u"fileNameTextField"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), u"Road trip.m3u8"_s);
    QQuickItem *save = dialogButton(session, u"Save"_s);
    ASSERT_NE(save, nullptr);

    // To the target folder, then the name typed in the file-name field.
    typePath(session, target.path());
    ASSERT_TRUE(UiSession::waitFor([&] {
        return session.findObject(u"fileDialog"_s)->property("currentFolder").toUrl() ==
               QUrl::fromLocalFile(target.path());
    }));
    session.click(name);
    session.key(Qt::Key_A, Qt::ControlModifier);
    session.type(u"Road trip.m3u8"_s);
    session.key(Qt::Key_Return);
    ASSERT_TRUE(UiSession::waitFor([&] { return save->isEnabled(); }));
    session.saveScreenshot(u"save-dialog"_s);
    session.click(save);
    ASSERT_TRUE(UiSession::waitFor([&] { return chosen.isFinished(); }));
    const QString path = chosen.result();
    EXPECT_EQ(path, target.path() + u"/Road trip.m3u8"_s);

    ASSERT_TRUE(Playlists::instance()->exportM3u(path, {clip}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QFileInfo(clip).fileName().toUtf8()));

    // The same dialog opening files afterwards confirms with "Open" again.
    shell->commands()->openFiles();
    ASSERT_TRUE(UiSession::waitFor([&] { return dialogButton(session, u"Open"_s) != nullptr; }));
    EXPECT_TRUE(UiSession::waitFor([&] { return !name->isVisible(); }));
    session.key(Qt::Key_Escape);
}

// A new playlist from files picked in the real dialog and a name typed in the name dialog.
TEST_F(DialogsUi, NewPlaylistFromTheDialogIsSavedUnderTheTypedName)
{
    const QString clip = q(media.video("Sunrise.mkv"));
    UiSession session;
    ASSERT_TRUE(session.ok());
    ShellState *shell = session.shell();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    shell->commands()->newPlaylist();
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr);
    typePath(session, clip);
    QQuickItem *field = session.waitForItem(u"playlistNameField"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(UiSession::waitFor([&] { return field->hasActiveFocus(); }));
    session.type(u"Mornings"_s);
    session.key(Qt::Key_Return);
    ASSERT_TRUE(UiSession::waitFor([&] { return Playlists::instance()->find(u"Mornings"_s) != nullptr; }));
    EXPECT_EQ(Playlists::instance()->find(u"Mornings"_s)->items, QStringList{clip});
}

// In French the toolkit's own dialog speaks French (Qt's translations), and it opens in the folder
// of the file played last, not in the folder the program was started from.
TEST_F(DialogsUi, TheToolkitsDialogSpeaksTheInterfaceLanguageAndOpensBesideTheLastFile)
{
    const QString clip = q(media.video("Lighthouse.mkv", 6));
    UiSession session({clip});
    ASSERT_TRUE(session.ok());
    // (Start-up read the language of an earlier test's settings file.)
    Settings::instance()->update(Settings::Changes{.lang = u"fr"_s});
    ShellState *shell = session.shell();
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->hasMedia() && shell->controller()->duration() > 0; }, 30000));
    shell->controller()->stop();
    ASSERT_NE(session.waitForItem(u"homeLayout"_s), nullptr);

    session.click(session.waitForItem(u"openFilesButton"_s));
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr);
    EXPECT_NE(dialogButton(session, u"Annuler"_s), nullptr) << "the dialog's buttons are not in French";
    EXPECT_EQ(dialogButton(session, u"Cancel"_s), nullptr);
    EXPECT_EQ(QUrl(session.findObject(u"fileDialog"_s)->property("currentFolder").toUrl()).toLocalFile(),
              QFileInfo(clip).absolutePath());
    session.saveScreenshot(u"open-files-dialog-fr"_s);
    session.key(Qt::Key_Escape);
    ASSERT_TRUE(UiSession::waitFor([&] { return shell->dialogBridge()->pendingCount() == 0; }));

    // Switched to English, the toolkit's texts follow.
    Settings::instance()->update(Settings::Changes{.lang = u"en"_s});
    session.click(session.waitForItem(u"openFilesButton"_s));
    ASSERT_NE(waitForDialogList(session, u"fileDialogListView"_s), nullptr);
    EXPECT_TRUE(UiSession::waitFor([&] { return dialogButton(session, u"Cancel"_s) != nullptr; }));
    session.key(Qt::Key_Escape);
}
