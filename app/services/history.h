#pragma once

// The last 40 media references played, most recent first, with the position reached and the length
// of each (history.json in the data folder): the home page's recent items and where to resume.

#include <QDateTime>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One played item. Durations are whole milliseconds.
struct HistoryEntry
{
    QString path; // the media reference exactly as it was queued
    qint64 position = 0;
    qint64 duration = 0;  // 0 until the player has reported one
    QDateTime opened;     // local time of the last start, to the millisecond
    int openedMicros = 0; // the microseconds within that millisecond, so the file text round-trips
    qint64 subtitleDelay = 0; // the user's subtitle offset for this item; written only when set

    // position / duration clamped to 0-1; 0 while the duration is unknown.
    double progress() const;
    // Past 95 %.
    bool finished() const { return progress() > 0.95; }
};

class History : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxEntries = 40;

    explicit History(const QString &dataDir, QObject *parent = nullptr);
    ~History() override;

    // The single instance, created at first use (on the UI thread) in the settings' data folder; it
    // lives until the process ends.
    static History *instance();

    QString filePath() const;
    const QList<HistoryEntry> &entries() const { return m_entries; }

    // Replaces the entries with those of history.json, in file order; stops silently at the first
    // element that cannot be read (the ones before it stay). Announces the result with changed().
    void load();
    // The first entry whose path equals ref exactly.
    std::optional<HistoryEntry> find(const QString &ref) const;
    // The item starts playing: its entry (new, or the existing one with its position and length)
    // moves to the front with the current time; the oldest beyond 40 are dropped. Announced, saved.
    void touch(const QString &ref);
    // Position report while playing; ignored without an entry or without a positive duration.
    // Saved, not announced (the controller announces when playback stops: notifyChanged()).
    void progress(const QString &ref, qint64 position, qint64 duration);
    // The subtitle delay chosen for ref (milliseconds). Saved, not announced; nothing without an entry.
    void setSubtitleDelay(const QString &ref, qint64 delay);
    // Where to start ref: its position when something was watched (10 s or more) and a real part is
    // left (15 s or more, not past 95 %); none otherwise.
    std::optional<qint64> resumeAt(const QString &ref) const;
    // Deletes every entry of ref. Announced, saved.
    void remove(const QString &ref);
    // Deletes all entries. Announced, saved.
    void clear();
    // Writes history.json now and waits for it (window closing). Failures are silent.
    void saveNow();
    // The program is ending: a background write still running (or due again) lands before this
    // returns. Nothing when none is.
    void flush();
    // Announces the current entries (the controller calls it when playback stops).
    void notifyChanged() { emit changed(); }

    // A background write is running (tests, diagnostics).
    bool isSaving() const { return m_saving; }
    // The exact text written to history.json.
    QByteArray toJson() const;

signals:
    void changed();
    // history.json was written.
    void saved();

private:
    void save();
    void startPass();
    void passDone();

    QString m_dataDir;
    QList<HistoryEntry> m_entries;
    bool m_saving = false;
    bool m_saveAgain = false;
    QFutureWatcher<bool> m_pass;
};
