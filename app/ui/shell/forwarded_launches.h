#pragma once

#include "main.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

// Collects the command lines that later launches hand to the running instance and passes them on
// as one batch once no new one has arrived for 250 ms: Explorer starts one process per selected file,
// and those arrive within a few milliseconds of each other.
class KAVRO_APP_EXPORT ForwardedLaunches : public QObject
{
    Q_OBJECT

public:
    static constexpr int debounceMs = 250;
    // Plain files arriving this soon after a start with files join the queue instead of replacing it.
    static constexpr qint64 mergeWindowMs = 5000;

    // What becomes of a batch once the debounce timer fires.
    enum class Route { Merge, Append, Replace };

    // The state of the window a batch arrives in.
    struct Context
    {
        bool startedWithPaths = false; // the window was started with at least one path
        bool hasMedia = false;         // an item is current
        qint64 msSinceStart = 0;       // time since the shell was created
    };

    explicit ForwardedLaunches(QObject *parent = nullptr);

    // Takes one forwarded command line: "--add" sets the add flag, links, existing paths and names
    // too long to name anything (opening them says so) join the pending batch (each once), anything
    // else is dropped. Restarts the debounce timer when paths
    // are pending.
    void deliver(const QStringList &args);
    // Forgets the pending batch and stops the timer (the shell goes away).
    void cancel();

    QStringList pending() const { return m_pending; }
    bool addFlag() const { return m_add; }
    bool waiting() const { return m_timer.isActive(); }

    // Where a batch goes: merged into the queue (several files of one Explorer selection opened just
    // after start), appended ("--add" while something plays) or opened as a new queue.
    static Route route(const QStringList &batch, bool add, const Context &context);
    // A plain media file: not a link, an existing regular file, not a readable playlist.
    static bool isPlainFile(const QString &path);
    // Notice after an "--add" batch of n paths.
    static QString addedText(qsizetype n);

signals:
    // The batch, sorted by name when it holds more than one path, and the add flag that came with it.
    void batchReady(const QStringList &paths, bool add);

private:
    void fire();

    QStringList m_pending;
    bool m_add = false;
    QTimer m_timer;
};
