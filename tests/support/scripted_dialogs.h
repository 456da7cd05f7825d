/*
 * Stands in for the shell's dialogs and clipboard, so code that asks the user something can run
 * with no window. A test queues answers, runs the code, then reads back the recorded arguments.
 * Each dialog override stores its arguments first and then calls take(), which runs whileOpen and
 * pops the front of that dialog's own queue. The returned future is already finished, so no event
 * loop has to turn before the result is there.
 */
#pragma once

#include "clipboard_text.h"
#include "shell_dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Dialogs answered by the test: every call is recorded, and the next queued answer of its kind is
// returned at once (none queued: cancelled).
class ScriptedDialogs : public ShellDialogs
{
public:
    struct OpenCall
    {
        QString title;
        QList<FileTypeGroup> groups;
        bool multiple = false;
        QString initialFolder;
    };

    std::deque<QStringList> files;
    std::deque<QString> folders;
    // A queued std::nullopt is a cancel that holds its place in the order, while a queued empty
    // string is an answer with no text.
    std::deque<std::optional<QString>> links;
    std::deque<std::optional<QString>> names;
    // With {true, false} queued, the first confirm gives true, the second false, and a third falls
    // back to false.
    std::deque<bool> confirms;
    std::deque<QString> saveTargets;

    // Runs while a dialog is open, before its answer is given (the window closing meanwhile).
    std::function<void()> whileOpen;

    QList<OpenCall> openCalls;
    QStringList folderLabels;
    QStringList linkInitials;
    struct SaveCall
    {
        QString title;
        QString suggestedName;
        QList<FileTypeGroup> groups;
    };

    // Grows in step with nameInitials, so one index in both lists describes one call.
    QStringList nameTitles;
    QStringList nameInitials;
    QStringList questions;
    QStringList confirmTitles;
    QList<SaveCall> saveCalls;

    QFuture<QStringList> openFiles(const QString &title, const QList<FileTypeGroup> &groups, bool multiple,
                                   const QString &initialFolder) override
    {
        openCalls.append({title, groups, multiple, initialFolder});
        return QtFuture::makeReadyFuture(take(files, QStringList()));
    }
    // The title is not recorded, only the confirm label.
    QFuture<QString> chooseFolder(const QString &, const QString &confirmLabel) override
    {
        folderLabels << confirmLabel;
        return QtFuture::makeReadyFuture(take(folders, QString()));
    }
    QFuture<QString> saveFile(const QString &title, const QString &suggestedName,
                              const QList<FileTypeGroup> &groups) override
    {
        saveCalls.append({title, suggestedName, groups});
        return QtFuture::makeReadyFuture(take(saveTargets, QString()));
    }
    QFuture<std::optional<QString>> askLink(const QString &initial) override
    {
        linkInitials << initial;
        return QtFuture::makeReadyFuture(take(links, std::optional<QString>()));
    }
    QFuture<std::optional<QString>> askPlaylistName(const QString &initial, const QString &title) override
    {
        nameTitles << title;
        nameInitials << initial;
        return QtFuture::makeReadyFuture(take(names, std::optional<QString>()));
    }
    QFuture<bool> confirm(const QString &title, const QString &text, const QString &) override
    {
        confirmTitles << title;
        questions << text;
        return QtFuture::makeReadyFuture(take(confirms, false));
    }

private:
    // T is deduced from both arguments, so the fallback must have exactly the queue's element
    // type.
    template <typename T> T take(std::deque<T> &queue, T fallback)
    {
        // Comes before the empty check, so the callback can still queue the answer to this very
        // call. It stays set and runs for later dialogs too, until the test clears it.
        if (whileOpen)
            whileOpen();
        if (queue.empty())
            return fallback;
        // Swapped out rather than copied: GCC 12 takes a copied std::optional<QString> for one
        // that may be uninitialised.
        std::swap(fallback, queue.front());
        queue.pop_front();
        return fallback;
    }
};

class ScriptedClipboard : public ClipboardText
{
public:
    QString value;
    QString text() const override { return value; }
};
