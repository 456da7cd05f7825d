#pragma once

#include "main.h"
#include "shell_dialogs.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class ClipboardText;
class PlayerController;

// The commands through which the screens bring media in and keep it as a playlist: each asks its
// dialog, then, if its screen is still shown, hands the answer to the window's controller. The shell
// owns one and sets what the commands act through; QML reaches it as `ShellState.commands`.
//
// Every command has the same shape: a QFuture-returning form that finishes when its dialog and the
// controller's work are done (for C++ callers and tests), and a QML entry point of the same name
// that runs it without waiting. After every wait the command asks `shown` again and stops when the
// screen has gone (the window closing): no dialog, notice or save follows a close request.
class KAVRO_APP_EXPORT OpenCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns its open commands")

public:
    explicit OpenCommands(PlayerController *controller, QObject *parent = nullptr);
    ~OpenCommands() override;

    // What the commands act through; set by the owner before any command runs.
    void setDialogs(ShellDialogs *dialogs);
    void setClipboard(ClipboardText *clipboard);
    void setShownCheck(std::function<bool()> shown);

    ShellDialogs *dialogs() const { return m_dialogs; }
    bool isShown() const { return m_shown(); }

    QFuture<void> openFilesAsync(bool append = false);
    QFuture<void> openFolderAsync();
    QFuture<void> openUrlAsync();
    QFuture<void> loadSubtitleFileAsync();
    QFuture<void> newPlaylistAsync();
    QFuture<void> saveQueueAsync();
    // A quick-access tile: pick files in that folder; play the whole folder (scanned on a worker)
    // or say it holds nothing to play, unless `page` has gone meanwhile.
    QFuture<void> browseFolderAsync(const QString &folder);
    QFuture<void> playFolderAsync(const QString &folder, QObject *page = nullptr);

    Q_INVOKABLE void openFiles(bool append = false) { (void)openFilesAsync(append); }
    Q_INVOKABLE void openFolder() { (void)openFolderAsync(); }
    Q_INVOKABLE void openUrl() { (void)openUrlAsync(); }
    Q_INVOKABLE void loadSubtitleFile() { (void)loadSubtitleFileAsync(); }
    Q_INVOKABLE void newPlaylist() { (void)newPlaylistAsync(); }
    Q_INVOKABLE void saveQueue() { (void)saveQueueAsync(); }
    Q_INVOKABLE void browseFolder(const QString &folder) { (void)browseFolderAsync(folder); }
    Q_INVOKABLE void playFolder(const QString &folder, QObject *page = nullptr) { (void)playFolderAsync(folder, page); }
    // Plays one path or link as a new queue (the home page's recent items).
    Q_INVOKABLE void openPath(const QString &path);
    // Plays a list as a new queue (quick-access folders, saved playlists).
    Q_INVOKABLE void openList(const QStringList &paths);

    // Rules, public for tests.
    // What the link dialog starts with: the clipboard text trimmed, when it is a link.
    static QString linkFromClipboard(const QString &clipboard);
    // What the link dialog's answer plays: nothing for an empty answer, "https://" put in front of
    // an answer without a scheme.
    static QString linkToPlay(const QString &answer);
    // The notice after a playlist was saved under `name`: created from picked files, or saved from
    // the queue.
    static QString playlistSavedText(const QString &name, bool created);
    // The type groups of the open-files dialog and of the subtitle dialog.
    static QList<FileTypeGroup> mediaFileGroups();
    static QList<FileTypeGroup> subtitleGroups();
    // The one group of a quick-access folder's dialog: videos and music, nothing else.
    static QList<FileTypeGroup> folderFileGroups();

signals:
    // A short notice for the shell to show.
    void toastRequested(const QString &text);

private:
    // Names `paths` as a playlist and announces it; `created` chooses the notice.
    QFuture<void> savePlaylist(const QStringList &paths, bool created);
    // Plays a scanned folder, or says it holds no media.
    QFuture<void> playScanned(const QStringList &media);

    QPointer<PlayerController> m_controller;
    ShellDialogs *m_dialogs = nullptr;
    std::unique_ptr<ClipboardText> m_systemClipboard;
    ClipboardText *m_clipboard = nullptr;
    std::function<bool()> m_shown;
};
