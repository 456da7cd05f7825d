#pragma once

#include "main.h"

#include "shell_dialogs.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

// ShellDialogs realised by the window's QML: every request becomes a `requested` signal with an id,
// the screen opens the matching dialog and answers with accept(id, value) or reject(id). A dialog that
// is still open when the bridge goes away ends as cancelled.
//
// Kinds and their arguments:
//   "openFiles"    title, nameFilters (list of "Label (*.a *.b)"), multiple, folder (file URL or empty)
//                  -> accept with the list of chosen file URLs
//   "chooseFolder" title, acceptLabel                                 -> accept with the folder URL
//   "saveFile"     title, nameFilters, currentFile (a bare file name), acceptLabel
//                                                                     -> accept with the file URL
//   "link"         initial (text), placeholder                        -> accept with the field's text
//   "playlistName" title, initial, placeholder, maxLength             -> accept with the field's text
//   "confirm"      title, text, acceptLabel                           -> accept with anything
class KAVRO_APP_EXPORT DialogBridge : public QObject, public ShellDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell owns the dialog bridge")

public:
    static constexpr int playlistNameMaxLength = 60;

    explicit DialogBridge(QObject *parent = nullptr);
    ~DialogBridge() override;

    QFuture<QStringList> openFiles(const QString &title, const QList<FileTypeGroup> &groups, bool multiple,
                                   const QString &initialFolder = {}) override;
    QFuture<QString> chooseFolder(const QString &title, const QString &confirmLabel) override;
    QFuture<QString> saveFile(const QString &title, const QString &suggestedName,
                              const QList<FileTypeGroup> &groups) override;
    QFuture<std::optional<QString>> askLink(const QString &initial) override;
    QFuture<std::optional<QString>> askPlaylistName(const QString &initial, const QString &title) override;
    QFuture<bool> confirm(const QString &title, const QString &text, const QString &confirmLabel) override;

    // Answers request `id`. Returns false when the answer is refused and the dialog must stay open
    // (a playlist name made only of spaces), true otherwise.
    Q_INVOKABLE bool accept(int id, const QVariant &value);
    Q_INVOKABLE void reject(int id);
    // Requests not answered yet.
    int pendingCount() const { return int(m_pending.size()); }

    // "Videos and music (*.mp4 *.MP4 ...)": the label and both cases of every extension, since file
    // dialogs on case-sensitive file systems match patterns exactly.
    static QStringList nameFilters(const QList<FileTypeGroup> &groups);

signals:
    void requested(int id, const QString &kind, const QVariantMap &args);

private:
    // Completes the request with a value, or as cancelled when given none. Returns false to keep the
    // dialog open.
    using Completer = std::function<bool(const QVariant *)>;

    int request(const QString &kind, const QVariantMap &args, Completer completer);

    QHash<int, Completer> m_pending;
    int m_nextId = 1;
};
