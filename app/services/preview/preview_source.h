#pragma once

#include "preview_cache.h"

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A picture for the seek bar: the frame at a time of the current item, at a width, in the
// proportions it is shown in.
struct PreviewFrame
{
    QImage image;
    qint64 frameUs = -1;    // the time of the frame shown
    qint64 requestedUs = 0; // the time asked for
    bool exact = false;     // the frame shown at that time, not the key frame at or before it
    quint64 serial = 0;     // the request it answers
    bool fromCache = false;
};
Q_DECLARE_METATYPE(PreviewFrame)

// Makes the seek bar's pictures of one local media file on a worker thread of its own, with the
// frame code the thumbnailer uses (FFmpeg's libraries, one decoding thread). The file is opened at
// the first request for the item and kept open until the item changes; then it is closed at once,
// whatever the worker was doing. Requests are coalesced: only the newest waiting one runs. A key
// frame request finishes (a few milliseconds); an exact one is dropped as soon as anything newer
// comes, the pointer having moved on. A key frame that is next to black gives way to the next key
// frame that is not. Pictures are kept in a cache capped in bytes.
//
// Used from the UI thread; results come there too (ready, unavailable).
class PreviewSource : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        qint64 cacheBytes = 12 * 1024 * 1024;
        int blackKeyFramesSkipped = 3; // at most this many further key frames are tried
        int requestBudgetMs = 10000;   // one request's bound, for media that read slowly
    };

    explicit PreviewSource(QObject *parent = nullptr);
    explicit PreviewSource(const Options &options, QObject *parent = nullptr);
    // A decode under way stops at its next packet; only then does the worker end.
    ~PreviewSource() override;

    // The current item: a local path, or empty for none. A change closes the file in use.
    void setMedia(const QString &path);
    QString media() const { return m_media; }

    // Asks for the picture at atUs (microseconds from the start), width pixels wide. A picture
    // already made is delivered before this returns. Returns the request's serial.
    quint64 request(qint64 atUs, int width, bool exact);
    // The pointer went away: the waiting request is dropped and an exact one under way stopped.
    void cancel();

    struct Stats
    {
        quint64 keyFrames = 0;   // key frame requests decoded
        quint64 exactFrames = 0; // exact requests decoded to the end
        quint64 stopped = 0;     // requests stopped before their picture
        quint64 opens = 0;       // files opened
        quint64 packets = 0;     // packets given to the decoder
    };
    Stats stats() const;
    // The worker holds a file open.
    bool fileOpen() const { return m_fileOpen.load(); }
    const PreviewCache &cache() const { return m_cache; }

signals:
    void ready(const PreviewFrame &frame);
    // The item gives no picture (no video, unreadable): later requests for it are not decoded.
    void unavailable(quint64 serial);

private:
    struct Job
    {
        quint64 serial = 0;
        qint64 atUs = 0;
        int width = 0;
        bool exact = false;
    };

    void run();
    bool stopRequested() const;

    const Options m_options;
    PreviewCache m_cache;
    QString m_media;
    quint64 m_serial = 0;

    // Shared with the worker, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_pending;
    std::string m_wantedPath;
    quint64 m_mediaGeneration = 0;
    std::optional<FileIdentity> m_identity; // of the file open for the current item
    bool m_unavailable = false;             // the current item gives no picture
    Stats m_stats;

    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_stopRunning{false};
    std::atomic<bool> m_runningExact{false};
    std::atomic<bool> m_fileOpen{false};
    std::atomic<quint64> m_packets{0}; // given to the decoder so far, as it goes
    std::thread m_thread;
};
