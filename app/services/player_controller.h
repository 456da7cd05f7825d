#pragma once

#include "ab_loop.h"
#include "media_player_base.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The play queue and everything around the item being played: what plays next (shuffle, repeat, end
// of item, unreadable items), position saving to the history, keep-awake, volume and mute, relative
// seeks, external subtitles, snapshots. One per application, created by the shell.
//
// All of it runs on the UI thread. Operations that wait for the player return a future that finishes
// when their awaited steps are done; callers usually do not wait. Every change of the controller's
// own state is announced by changed(); the player's state has its own signals (player()).
class PlayerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MediaPlayerBase *player READ player CONSTANT)
    Q_PROPERTY(QStringList queue READ queue NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(QString current READ current NOTIFY changed)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle NOTIFY changed)
    Q_PROPERTY(Repeat repeat READ repeat NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool showQueue READ showQueue NOTIFY changed)
    Q_PROPERTY(int keepAwakeMode READ keepAwakeMode NOTIFY keepAwakeModeChanged)
    // The player's state, forwarded for bindings that only know the controller.
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    // The A-B loop's ends in seconds, -1 while unset.
    Q_PROPERTY(double loopStart READ loopStart NOTIFY loopChanged)
    Q_PROPERTY(double loopEnd READ loopEnd NOTIFY loopChanged)
    // Whole milliseconds; the subtitle delay belongs to the current item, the audio delay to the run.
    Q_PROPERTY(int subtitleDelay READ subtitleDelay NOTIFY delaysChanged)
    Q_PROPERTY(int audioDelay READ audioDelay NOTIFY delaysChanged)

public:
    enum class Repeat { Off, All, One };
    Q_ENUM(Repeat)

    // Uniform integer in [0, bound).
    using RandomSource = std::function<int(int bound)>;
    // Receives keep-awake levels: 0 nothing plays, 1 audio plays, 2 video plays.
    using KeepAwakeSink = std::function<void(int level)>;
    using Clock = std::function<QDateTime()>;

    // The application's player: a MediaPlayer over libmpv with the default outputs, its engine made
    // on the first play.
    explicit PlayerController(QObject *parent = nullptr);
    // Takes ownership of the given player (tests: libmpv with a null audio output, or a fake).
    explicit PlayerController(std::unique_ptr<MediaPlayerBase> player, QObject *parent = nullptr);
    ~PlayerController() override;

    MediaPlayerBase *player() const { return m_player; }
    QStringList queue() const { return m_queue; }
    int index() const { return m_index; }
    // The item at index; empty when there is none.
    QString current() const;
    bool hasMedia() const { return m_index >= 0 && m_index < m_queue.size(); }
    // Names the current queue entry: it stays while that entry is current, whatever the queue does
    // around it (moves, removals, sorting), and a start of another entry gets a new one. 0 without
    // a current item.
    quint64 currentEntry() const { return hasMedia() ? m_currentEntry : 0; }
    bool hasNext() const;
    bool shuffle() const { return m_shuffle; }
    Repeat repeat() const { return m_repeat; }
    QString error() const { return m_error; }
    bool showQueue() const { return m_showQueue; }
    int keepAwakeMode() const { return m_awakeMode; }
    bool playing() const;
    double position() const;
    double duration() const;
    double volume() const;

    // The host side of keep-awake; until one is set levels go nowhere.
    void setKeepAwakeSink(KeepAwakeSink sink);
    void setRandomSource(RandomSource random);
    void setClock(Clock clock);

    // Replaces the queue with the references (folders scanned, playlists expanded, nested ones too)
    // and plays the first, or with append adds them to a queue that already has items. A lone
    // subtitle file is loaded onto the current item. What had to be left out (names too long, a
    // FIFO, entries past the limit) is said by notice().
    Q_INVOKABLE QFuture<void> openAll(const QStringList &refs, bool append = false);
    Q_INVOKABLE QFuture<void> playAt(int index);
    Q_INVOKABLE QFuture<void> next();
    // The previous item within the first 4 seconds, otherwise back to the start of this one.
    Q_INVOKABLE QFuture<void> previous();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void cycleRepeat();
    Q_INVOKABLE void toggleQueue();
    Q_INVOKABLE void toggleQueue(bool show);
    // Adds the references not queued yet and sorts the whole queue by name.
    Q_INVOKABLE QFuture<void> mergeSorted(const QStringList &refs);
    // Moves one item; to counts positions before the move, as a drag-and-drop list reports them.
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void removeAt(int index);
    Q_INVOKABLE void clearOthers();
    Q_INVOKABLE QFuture<void> stop();

    // Puts the current position into the history and writes history and settings synchronously
    // (the window is closing).
    Q_INVOKABLE void saveNow();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setVolume(double volume);
    // Relative seek in seconds, clamped to the item.
    Q_INVOKABLE void seekBy(double seconds);
    // Play or pause; a finished item starts over.
    Q_INVOKABLE QFuture<void> togglePlay();
    Q_INVOKABLE QFuture<void> loadSubtitle(const QString &path);
    // Saves a PNG of the current frame under the profile's "Pictures/KAVRO PLAYER"; the future gives
    // its full path, or an empty text when there was nothing to save or the file could not be written.
    // screenshotSaved() reports the same result.
    Q_INVOKABLE QFuture<QString> screenshot();
    // Saves the position, lets the system sleep, releases the player. Nothing works afterwards.
    Q_INVOKABLE void dispose();

    // Chapters of the current item (the player's list). Each returns the chapter it moved to, or -1
    // when it stepped through the queue instead: past the last chapter (or without chapters) the next
    // item; before the first one, or within its first 2 s, the queue's previous step.
    int nextChapter();
    int previousChapter();
    Q_INVOKABLE void seekToChapter(int index);
    // Chapters seen so far this run for a queued item, 0 when unknown.
    int chapterCount(const QString &path) const { return m_chapterCounts.value(path); }

    // The B key: mark A, then B (playback goes back to A and the span repeats), then clear. Seeking
    // or playing out of the span clears it, and so does another item; it is never saved.
    abloop::Loop toggleLoop();
    abloop::Loop loop() const { return m_loop; }
    double loopStart() const { return m_loop.a.value_or(-1); }
    double loopEnd() const { return m_loop.b.value_or(-1); }

    // Signed steps in milliseconds; each returns the new delay. The subtitle delay is kept in the
    // current item's history entry and comes back with the item; the audio delay lasts for the run.
    int adjustSubtitleDelay(int deltaMs);
    int adjustAudioDelay(int deltaMs);
    int subtitleDelay() const { return m_subtitleDelayMs; }
    int audioDelay() const { return m_audioDelayMs; }

    // The folder snapshots go to, and the file name a snapshot of the current item gets now.
    static QString screenshotFolder();
    QString screenshotFileName() const;

signals:
    void changed();
    void keepAwakeModeChanged(int mode);
    void playingChanged(bool playing);
    void positionChanged(double position);
    void durationChanged(double duration);
    void volumeChanged(double volume);
    void screenshotSaved(const QString &path);
    // A short text for the user about an operation (what openAll left out).
    void notice(const QString &text);
    void loopChanged();
    void delaysChanged();
    void chapterCountsChanged();

private:
    void subscribe();
    void saveProgress(bool force = false);
    void onPosition(double position);
    void onCompleted();
    void onError(const QString &text);
    void skipIfUnreadable();
    void onSkipTimer();
    void updateAwake();
    void notify();
    void setLoop(const abloop::Loop &loop);
    void setSubtitleDelayMs(int ms, bool remember);
    void onChapters();

    MediaPlayerBase *m_player = nullptr;
    QList<QMetaObject::Connection> m_subscriptions;
    QStringList m_queue;
    int m_index = -1;
    quint64 m_currentEntry = 0;
    quint64 m_entrySerial = 0;
    bool m_shuffle = false;
    Repeat m_repeat = Repeat::Off;
    QString m_error;
    bool m_showQueue = false;
    QDateTime m_lastSave;
    RandomSource m_random;
    Clock m_clock;
    QSet<int> m_played;
    QTimer m_skipTimer;
    std::optional<QString> m_skipItem;
    int m_skipCount = 0;
    int m_awakeMode = 0;
    std::optional<double> m_volumeBeforeMute;
    KeepAwakeSink m_keepAwake;
    bool m_disposed = false;
    abloop::Loop m_loop;
    int m_subtitleDelayMs = 0;
    int m_audioDelayMs = 0;
    QHash<QString, int> m_chapterCounts;
};
