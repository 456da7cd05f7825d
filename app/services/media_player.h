#pragma once

#include "engine_errors.h"
#include "media_player_base.h"
#include "position_pacer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct mpv_handle;
struct mpv_node;
struct mpv_event;
template <typename T> class QPromise;

// The application's one media player, over the libmpv client API.
//
// libmpv runs its own threads; its wakeup callback only queues drain() on this object's thread,
// which empties the event queue there, so every signal is emitted on the UI thread.
//
// Video: decoded to the null output until a video output attaches (a loadfile while libmpv's own
// output has no render context would lose the video; vid=no would end a clip without sound). The Qt
// Quick video surface creates its render context on the render thread from handle(), then calls
// attachVideoSurface(); before freeing the render context it calls detachVideo(). The surface keeps
// its copy of handle() until the render context is freed: the engine is destroyed when the last copy
// goes, so release() can never destroy it under a live render context.
class MediaPlayer : public MediaPlayerBase
{
    Q_OBJECT

public:
    struct Options
    {
        // libmpv's audio output ("null" in tests: these machines have no sound card). Empty: default.
        QByteArray audioOutput;
        // The engine (and with it libmpv and its few hundred libraries) is made on the first play
        // instead of at once: a start that only shows the home screen never loads it.
        bool createOnFirstPlay = false;
    };

    explicit MediaPlayer(QObject *parent = nullptr);
    explicit MediaPlayer(const Options &options, QObject *parent = nullptr);
    ~MediaPlayer() override;

    // False when libmpv could not be created or initialised (every call then does nothing), and,
    // with createOnFirstPlay, until the first play has made the engine.
    bool isValid() const { return m_handle != nullptr; }
    std::shared_ptr<mpv_handle> handle() const { return m_handle; }

    // The render context exists: draw through it, with hardware decoding.
    void attachVideoSurface();
    // Decode and drop the picture (tests without a window): video size and snapshots still work.
    void attachNullVideoOutput();
    // The surface is going away: stop decoding video for display.
    void detachVideo();
    // Makes the engine let go of the render-API video output, if it uses it, before a render context
    // is freed (synchronous, from any thread; the surface's render thread calls it as well).
    static void releaseVideoOutput(mpv_handle *handle);
    // The video surface is about to draw a new picture: a position report waiting for it goes out
    // now, so the controls that follow the position change in the same window frame (PositionPacer).
    void pictureDue();

    QFuture<void> open(const QString &media, std::optional<double> start = {}) override;
    QFuture<void> play() override;
    QFuture<void> pause() override;
    QFuture<void> playOrPause() override;
    QFuture<void> seek(double seconds) override;
    QFuture<void> stop() override;
    void setVolume(double volume) override;
    void setRate(double rate) override;
    void selectAudioTrack(const QString &id) override;
    void selectSubtitleTrack(const QString &id) override;
    QFuture<void> addSubtitle(const QString &uri, const QString &title, const QString &language) override;
    QFuture<QByteArray> snapshot() override;
    void release() override;
    void releaseEngine() override;
    void prepare() override;
    void setSubtitleDelay(double seconds) override;
    void setAudioDelay(double seconds) override;
    void setLoop(std::optional<double> a, std::optional<double> b) override;
    QFuture<void> stepFrame(bool forward) override;

    // Levels of playlists a link may lead through (a radio's .pls naming its stream is one).
    static constexpr int kMaxRedirects = 4;

signals:
    // handle() changed: an engine was made, or let go by releaseEngine().
    void engineChanged();

private:
    using ReplyHandler = std::function<void(int error, const mpv_node *result)>;

    void createEngine();
    // Stops the engine and drops this player's hold on it (a video surface may hold it a little
    // longer); nothing of libmpv calls back any more.
    void dropEngine();
    void drain();
    void handleEvent(const mpv_event &event);
    void handleProperty(std::uint64_t id, const mpv_node *value);
    void updateDerivedState();
    // A position from the engine, paced to the pictures unless `atOnce`.
    void reportPosition(double position, bool atOnce);
    void releaseHeldPosition();
    QFuture<void> command(const QVariant &args);
    QFuture<void> setPropertyAsync(const char *name, const QVariant &value);
    void commandWithReply(const QVariant &args, ReplyHandler handler);
    QFuture<void> startOver();
    void finishOpenWaiter(std::int64_t entryId);
    void finishOpenWaiters();
    void onRedirect();
    // Reports the requested item's failure in the user's words, unless it said something at
    // least as telling already.
    void report(engineerrors::Kind kind);
    void finishStep();

    static void wakeup(void *context);

    Options m_options;
    std::shared_ptr<mpv_handle> m_handle;
    // The engine was made, or its making failed, or the player was released: not made again (until
    // releaseEngine()).
    bool m_engineTried = false;
    // Set once the engine is let go while the program goes on: it is then destroyed on a worker.
    std::shared_ptr<std::atomic<bool>> m_destroyInBackground;
    bool m_engineFailed = false;
    // Asked for before the engine exists; it starts with them.
    std::optional<double> m_volumeRequest;
    std::optional<double> m_rateRequest;
    std::atomic<bool> m_drainQueued{false};
    PositionPacer m_pacer;
    QElapsedTimer m_clock;
    QTimer m_positionHold;
    std::uint64_t m_nextRequest = 1;
    QHash<std::uint64_t, ReplyHandler> m_replies;
    QHash<std::int64_t, std::shared_ptr<QPromise<void>>> m_openWaiters;
    // The entry of the last open() and the one libmpv last started: errors logged before the latest
    // entry has started belong to the item it replaced.
    std::int64_t m_requestedEntry = -1;
    std::int64_t m_startedEntry = -1;
    // What the last open() asked for, and how many playlists libmpv read on the way to it.
    QString m_requestedMedia;
    int m_redirects = 0;
    // The next entry libmpv starts is what the requested link's playlist named.
    bool m_followRedirect = false;
    // The requested item failed: it plays no more, whatever libmpv's state says until it has gone
    // idle.
    bool m_failed = false;
    engineerrors::Kind m_reported = engineerrors::Kind::None;

    // Between the item's load and its end; a seek before that waits in m_pendingSeek.
    bool m_loaded = false;
    // A seek has begun and playback has not restarted after it yet.
    bool m_seeking = false;
    std::optional<double> m_pendingSeek;
    std::vector<std::shared_ptr<QPromise<void>>> m_seekWaiters;

    bool m_pause = true;
    bool m_idle = true;
    bool m_eof = false;
    bool m_coreIdle = true;
    bool m_pausedForCache = false;
    QString m_aid = QStringLiteral("auto");
    QString m_sid = QStringLiteral("auto");

    // The frame step under way: done at the next position report, or when the engine had nothing
    // to step to (the end of the item, no picture) and the timer gives up waiting.
    std::shared_ptr<QPromise<void>> m_step;
    QTimer m_stepTimer;
};
