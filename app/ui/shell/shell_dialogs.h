#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One labelled group of an open or save dialog's type list; no extensions means every file.
struct FileTypeGroup
{
    QString label;
    QStringList extensions; // lower case, without the dot
};

// The dialogs the shell and the home screen wait for: the platform's file dialogs and the
// application's own modal dialogs. Results arrive on the UI thread. Tests answer them through a
// scripted implementation instead of clicking a window.
class ShellDialogs
{
public:
    virtual ~ShellDialogs() = default;

    // The chosen files in the dialog's order; empty when cancelled.
    virtual QFuture<QStringList> openFiles(const QString &title, const QList<FileTypeGroup> &groups,
                                           bool multiple, const QString &initialFolder = {}) = 0;
    // The chosen folder; empty when cancelled.
    virtual QFuture<QString> chooseFolder(const QString &title, const QString &confirmLabel) = 0;
    // The chosen target file; empty when cancelled.
    virtual QFuture<QString> saveFile(const QString &title, const QString &suggestedName,
                                      const QList<FileTypeGroup> &groups) = 0;
    // The link dialog: the typed text, trimmed; none when cancelled or dismissed.
    virtual QFuture<std::optional<QString>> askLink(const QString &initial) = 0;
    // The playlist name dialog: a trimmed, non-empty name; none when cancelled or dismissed.
    virtual QFuture<std::optional<QString>> askPlaylistName(const QString &initial, const QString &title) = 0;
    // A yes/no question; false when cancelled or dismissed.
    virtual QFuture<bool> confirm(const QString &title, const QString &text, const QString &confirmLabel) = 0;
};
