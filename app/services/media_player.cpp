#include "media_player.h"

#include "futures.h"
#include "memory_trim.h"
#include "library.h"
#include "mpv_node.h"
#include "shown_text.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mpv/client.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using mpvnode::flagOf;
using mpvnode::mapValue;
using mpvnode::NodeBuilder;
using mpvnode::numberOf;
using mpvnode::toVariant;

enum Property : std::uint64_t {
    PropPause = 1,
    PropEof,
    PropTimePos,
    PropDuration,
    PropCoreIdle,
    PropPausedForCache,
    PropCacheTime,
    PropVolume,
    PropSpeed,
    PropTrackList,
    PropAid,
    PropSid,
    PropVideoParams,
    PropSubText,
    PropIdle,
    PropMetadata,
    PropChapterList,
    PropSubDelay,
    PropAudioDelay,
};

struct Observed
{
    Property id;
    const char *name;
    mpv_format format;
};

constexpr Observed kObserved[] = {
    {PropPause, "pause", MPV_FORMAT_NODE},
    {PropEof, "eof-reached", MPV_FORMAT_NODE},
    {PropTimePos, "time-pos", MPV_FORMAT_NODE},
    {PropDuration, "duration", MPV_FORMAT_NODE},
    {PropCoreIdle, "core-idle", MPV_FORMAT_NODE},
    {PropPausedForCache, "paused-for-cache", MPV_FORMAT_NODE},
    {PropCacheTime, "demuxer-cache-time", MPV_FORMAT_NODE},
    {PropVolume, "volume", MPV_FORMAT_NODE},
    {PropSpeed, "speed", MPV_FORMAT_NODE},
    {PropTrackList, "track-list", MPV_FORMAT_NODE},
    {PropAid, "aid", MPV_FORMAT_NODE},
    {PropSid, "sid", MPV_FORMAT_NODE},
    {PropVideoParams, "video-params", MPV_FORMAT_NODE},
    {PropSubText, "sub-text", MPV_FORMAT_NODE},
    {PropIdle, "idle-active", MPV_FORMAT_NODE},
    {PropMetadata, "metadata", MPV_FORMAT_NODE},
    // Observed, so a stream whose chapters arrive late updates the seek bar.
    {PropChapterList, "chapter-list", MPV_FORMAT_NODE},
    {PropSubDelay, "sub-delay", MPV_FORMAT_NODE},
    {PropAudioDelay, "audio-delay", MPV_FORMAT_NODE},
};

// A frame step that shows nothing new (at the end of the item, on a sound file) is given up after
// this long, so the next press steps again.
constexpr int kStepGiveUpMs = 1000;

// What the user sees: no picture until a surface attaches (video goes to the null output meanwhile,
// so a clip without sound keeps playing instead of ending with nothing to play), nothing playing
// before the first open, a finished item kept loaded and paused at its end, no on-screen display or
// subtitles drawn by libmpv itself (the application draws the subtitle text), bounded demuxer memory.
constexpr std::pair<const char *, const char *> kOptions[] = {
    {"vo", "null"},
    {"idle", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
    // A sound file's embedded cover art is its picture (the player view shows its own audio picture
    // only for sound files without one).
    {"audio-display", "attachment"},
    {"network-timeout", "5"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"dither", "no"},
    {"cache", "yes"},
    {"cache-on-disk", "yes"},
    {"hr-seek", "yes"},
    {"hr-seek-framedrop", "no"},
    {"correct-downscaling", "no"},
    {"linear-downscaling", "no"},
    {"sigmoid-upscaling", "no"},
    {"hdr-compute-peak", "no"},
    {"subs-fallback", "yes"},
    {"subs-with-matching-audio", "yes"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"title", "KAVRO PLAYER"},
    {"demuxer-max-bytes", "33554432"},
    {"demuxer-max-back-bytes", "33554432"},
    // Once libmpv 0.35's demuxer has read an item to its end, only a decoder asking for packets
    // starts it reading again, and not while that end state lasts. A track switch (the video
    // surface attaching, another audio track) queues a re-read from a little earlier; decoders that
    // ask before the demuxer's thread has begun it are never answered, and playback stands still
    // (a short clip is read whole within its first tenth of a second). With this, every ask starts
    // the demuxer, even at the end (a deprecated option: a libmpv without it ignores it here).
    {"demuxer-force-retry-on-eof", "yes"},
    {"sub-ass", "no"},
    // The controller picks the sidecar subtitle itself (language preference); libmpv's own pick of
    // the same file would list it twice.
    {"sub-auto", "no"},
    {"sub-visibility", "no"},
    {"secondary-sub-visibility", "no"},
    // A machine without any audio device still plays the picture (and audio files) silently.
    {"audio-fallback-to-null", "yes"},
};

// aid / sid as a node: a track number, false for none, or the text "auto".
QString trackIdOf(const mpv_node *n)
{
    if (n && n->format == MPV_FORMAT_INT64)
        return QString::number(n->u.int64);
    if (n && n->format == MPV_FORMAT_STRING)
        return QString::fromUtf8(n->u.string);
    return QStringLiteral("no");
}

// A track of libmpv's track-list with its id as text, like the "no" and "auto" pseudo-tracks.
QVariantMap trackOf(const QVariantMap &raw)
{
    QVariantMap t = raw;
    t.insert(QStringLiteral("id"), raw.value(QStringLiteral("id")).toString());
    t.insert(QStringLiteral("title"), raw.value(QStringLiteral("title")).toString());
    t.insert(QStringLiteral("lang"), raw.value(QStringLiteral("lang")).toString());
    t.insert(QStringLiteral("external"), raw.value(QStringLiteral("external")).toBool());
    return t;
}

// screenshot-raw gives "bgr0" rows: on a little-endian machine that is exactly QImage's RGB32
// (the fourth byte is padding, not alpha). The PNG is written without an alpha channel.
QByteArray encodePng(const QByteArray &pixels, int width, int height, qsizetype stride)
{
    if (width <= 0 || height <= 0 || stride < qsizetype(width) * 4 || pixels.size() < stride * height)
        return {};
    const QImage frame(reinterpret_cast<const uchar *>(pixels.constData()), width, height, stride,
                       QImage::Format_RGB32);
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!rgb.save(&buffer, "PNG"))
        return {};
    return png;
}

} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : MediaPlayer(Options{}, parent) {}

MediaPlayer::MediaPlayer(const Options &options, QObject *parent) : MediaPlayerBase(parent), m_options(options)
{
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(kStepGiveUpMs);
    connect(&m_stepTimer, &QTimer::timeout, this, &MediaPlayer::finishStep);
    m_clock.start();
    m_positionHold.setSingleShot(true);
    m_positionHold.setInterval(int(PositionPacer::kHoldMs));
    connect(&m_positionHold, &QTimer::timeout, this, &MediaPlayer::releaseHeldPosition);
    if (!options.createOnFirstPlay)
        createEngine();
}

void MediaPlayer::prepare()
{
    createEngine();
}

void MediaPlayer::createEngine()
{
    if (m_engineTried)
        return;
    m_engineTried = true;
    const Options &options = m_options;
    mpv_handle *raw = mpv_create();
    if (!raw) {
        qWarning("libmpv could not be created (is LC_NUMERIC \"C\"?)");
        m_engineFailed = true;
        return;
    }
    auto background = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<mpv_handle> handle(raw, [background](mpv_handle *h) {
        if (!background->load()) {
            mpv_terminate_destroy(h);
            return;
        }
        // Let go while the program goes on: joining libmpv's threads takes a while, so not on the
        // thread that dropped the last hold (the UI or the render thread), and what the engine freed
        // goes back to the system. The pool is waited for when the program ends.
        QThreadPool::globalInstance()->start([h] {
            mpv_terminate_destroy(h);
            memorytrim::giveBackFreed();
        });
    });
    m_destroyInBackground = background;

    for (const auto &[name, value] : kOptions) {
        // Older libmpv builds lack a few of these (subs-fallback): they keep their defaults.
        const int rc = mpv_set_option_string(raw, name, value);
        if (rc < 0 && rc != MPV_ERROR_OPTION_NOT_FOUND)
            qWarning("libmpv refused option %s=%s", name, value);
    }
    // Options of the lavf demuxer; a map node keeps the comma-separated whitelist in one value.
    NodeBuilder lavf(QVariantMap{
        {QStringLiteral("seg_max_retry"), QStringLiteral("5")},
        {QStringLiteral("strict"), QStringLiteral("experimental")},
        {QStringLiteral("allowed_extensions"), QStringLiteral("ALL")},
        {QStringLiteral("protocol_whitelist"), QStringLiteral("udp,rtp,tcp,tls,data,file,http,https,crypto")},
    });
    if (mpv_set_option(raw, "demuxer-lavf-o", MPV_FORMAT_NODE, lavf.node()) < 0)
        qWarning("libmpv refused demuxer-lavf-o");
    if (!options.audioOutput.isEmpty())
        mpv_set_option_string(raw, "ao", options.audioOutput.constData());
    if (m_volumeRequest)
        mpv_set_option_string(raw, "volume", QByteArray::number(*m_volumeRequest, 'f', 3).constData());
    if (m_rateRequest)
        mpv_set_option_string(raw, "speed", QByteArray::number(*m_rateRequest, 'f', 3).constData());
    if (subtitleDelay() != 0)
        mpv_set_option_string(raw, "sub-delay", QByteArray::number(subtitleDelay(), 'f', 3).constData());
    if (audioDelay() != 0)
        mpv_set_option_string(raw, "audio-delay", QByteArray::number(audioDelay(), 'f', 3).constData());

    // The on-disk cache needs a folder; libmpv has none of its own when embedded, and without one
    // it keeps no disk cache at all. Its files are removed as soon as they are opened. Newer libmpv
    // calls the option demuxer-cache-dir; 0.35 (Debian 12's) knows only cache-dir.
    const QByteArray cacheDir = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
    if (mpv_set_option_string(raw, "demuxer-cache-dir", cacheDir.constData()) < 0
        && mpv_set_option_string(raw, "cache-dir", cacheDir.constData()) < 0)
        qWarning("libmpv has no cache folder option: the on-disk cache stays off");
    // For diagnosing playback on a user's machine: KAVRO_MPV_LOG=<file> writes libmpv's full log.
    if (const QByteArray log = qgetenv("KAVRO_MPV_LOG"); !log.isEmpty()) {
        mpv_set_option_string(raw, "log-file", log.constData());
        mpv_set_option_string(raw, "msg-level", "all=v");
    }
    if (mpv_initialize(raw) < 0) {
        qWarning("libmpv could not be initialised");
        m_engineFailed = true;
        return;
    }
    mpv_request_log_messages(raw, "error");
    for (const Observed &p : kObserved)
        mpv_observe_property(raw, p.id, p.name, p.format);
    m_handle = std::move(handle);
    mpv_set_wakeup_callback(raw, &MediaPlayer::wakeup, this);
    emit engineChanged();
}

MediaPlayer::~MediaPlayer()
{
    release();
}

void MediaPlayer::wakeup(void *context)
{
    // libmpv's thread: only queue the drain, coalescing bursts of wakeups into one call.
    auto *self = static_cast<MediaPlayer *>(context);
    if (!self->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MediaPlayer::drain, Qt::QueuedConnection);
}

void MediaPlayer::drain()
{
    m_drainQueued = false;
    while (m_handle) {
        mpv_event *event = mpv_wait_event(m_handle.get(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MediaPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *p = static_cast<const mpv_event_property *>(event.data);
        const mpv_node *value =
            p->format == MPV_FORMAT_NODE ? static_cast<const mpv_node *>(p->data) : nullptr;
        handleProperty(event.reply_userdata, value);
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY: {
        const ReplyHandler handler = m_replies.take(event.reply_userdata);
        if (handler) {
            const mpv_node *result = nullptr;
            if (event.event_id == MPV_EVENT_COMMAND_REPLY && event.data)
                result = &static_cast<const mpv_event_command *>(event.data)->result;
            handler(event.error, result);
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        releaseHeldPosition();
        m_startedEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        m_loaded = false;
        m_seeking = false;
        if (std::exchange(m_followRedirect, false))
            m_requestedEntry = m_startedEntry;
        break;
    case MPV_EVENT_SEEK:
        m_seeking = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART: {
        // After a seek (a resumed start makes one too), playback restarts where it landed; a plain
        // start of an item restarts as well, but is no jump.
        if (!std::exchange(m_seeking, false))
            break;
        m_pacer.release(); // overtaken by where the seek landed
        m_positionHold.stop();
        double landed = position();
        if (mpv_get_property(m_handle.get(), "time-pos", MPV_FORMAT_DOUBLE, &landed) >= 0)
            setPosition(std::max(0.0, landed));
        emit seeked(position());
        break;
    }
    case MPV_EVENT_FILE_LOADED: {
        m_loaded = true;
        // Whoever waited for the item reads a known duration at once.
        double length = 0;
        if (mpv_get_property(m_handle.get(), "duration", MPV_FORMAT_DOUBLE, &length) >= 0)
            setDuration(std::max(0.0, length));
        if (m_pendingSeek) {
            const double target = *std::exchange(m_pendingSeek, std::nullopt);
            command(QVariantList{QStringLiteral("seek"), QString::number(target, 'f', 3),
                                 QStringLiteral("absolute")})
                .then(this, [waiters = std::exchange(m_seekWaiters, {})] {
                    for (const auto &waiter : waiters)
                        waiter->finish();
                });
        }
        finishOpenWaiter(m_startedEntry);
        break;
    }
    case MPV_EVENT_END_FILE: {
        // May belong to an item that a later open() replaced: matched by entry, never by order.
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        const auto entry = end->playlist_entry_id;
        if (entry == m_startedEntry)
            m_loaded = false;
        if (entry == m_requestedEntry && end->reason == MPV_END_FILE_REASON_REDIRECT) {
            onRedirect();
        } else if (entry == m_requestedEntry && end->reason == MPV_END_FILE_REASON_ERROR) {
            // Not playing from now on, and reported even when libmpv logged nothing about it.
            m_failed = true;
            updateDerivedState();
            if (m_reported == engineerrors::Kind::None)
                report(engineerrors::fromEndCode(end->error));
        }
        finishOpenWaiter(entry);
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *m = static_cast<const mpv_event_log_message *>(event.data);
        if (m->log_level > MPV_LOG_LEVEL_ERROR)
            break;
        // Log lines are delivered after other events; until the latest open() has started, what
        // arrives was said about the item it replaced.
        if (m_requestedEntry != m_startedEntry)
            break;
        report(engineerrors::classify(QByteArrayView(m->prefix), QByteArrayView(m->text).trimmed()));
        break;
    }
    default:
        break;
    }
}

void MediaPlayer::report(engineerrors::Kind kind)
{
    if (kind == engineerrors::Kind::None || kind < m_reported)
        return;
    m_reported = kind;
    emit errorOccurred(engineerrors::userText(kind));
}

void MediaPlayer::onRedirect()
{
    // libmpv read a playlist where an item was expected and put its entries in the item's place. A
    // local file is never played as one: the queue expands playlists itself, and libmpv would load
    // a playlist that names itself again and again, for ever. A link may be one (a radio's .pls
    // names its stream), a few levels deep.
    if (library::isUrl(m_requestedMedia) && ++m_redirects <= kMaxRedirects) {
        m_followRedirect = true;
        return;
    }
    m_failed = true;
    updateDerivedState();
    command(QVariantList{QStringLiteral("stop")});
    report(engineerrors::Kind::Playlist);
}

void MediaPlayer::handleProperty(std::uint64_t id, const mpv_node *value)
{
    switch (Property(id)) {
    case PropPause:
        m_pause = flagOf(value, true);
        break;
    case PropIdle:
        m_idle = flagOf(value, true);
        break;
    case PropEof:
        m_eof = flagOf(value, false);
        break;
    case PropCoreIdle:
        m_coreIdle = flagOf(value, true);
        break;
    case PropPausedForCache:
        m_pausedForCache = flagOf(value, false);
        break;
    case PropTimePos:
        // A frame step is done when its position is reported: that report never waits.
        reportPosition(std::max(0.0, numberOf(value, 0)), m_step != nullptr);
        finishStep();
        return;
    case PropDuration:
        setDuration(std::max(0.0, numberOf(value, 0)));
        return;
    case PropCacheTime:
        setBufferedPosition(std::max(0.0, numberOf(value, 0)));
        return;
    case PropVolume:
        setVolumeState(numberOf(value, volume()));
        return;
    case PropSpeed:
        setRateState(numberOf(value, rate()));
        return;
    case PropTrackList: {
        QVariantList tracks;
        for (const QVariant &t : toVariant(value).toList())
            tracks.append(trackOf(t.toMap()));
        setTracks(tracks);
        break;
    }
    case PropAid:
        m_aid = trackIdOf(value);
        break;
    case PropSid:
        m_sid = trackIdOf(value);
        break;
    case PropVideoParams:
        setVideoSize(int(numberOf(mapValue(value, "w"), 0)), int(numberOf(mapValue(value, "h"), 0)));
        return;
    case PropSubText:
        // From the subtitle file, which may hold a line of any length.
        setSubtitleText(value && value->format == MPV_FORMAT_STRING
                            ? showntext::cutLines(QString::fromUtf8(value->u.string), showntext::kSubtitle)
                            : QString());
        return;
    case PropMetadata:
        setMetadata(toVariant(value).toMap());
        return;
    case PropChapterList:
        setChapters(chapters::fromEngine(toVariant(value).toList()));
        return;
    case PropSubDelay:
        setDelayState(numberOf(value, subtitleDelay()), audioDelay());
        return;
    case PropAudioDelay:
        setDelayState(subtitleDelay(), numberOf(value, audioDelay()));
        return;
    }
    updateDerivedState();
}

void MediaPlayer::updateDerivedState()
{
    // At the end of an item libmpv keeps it loaded (keep-open); it is finished, not playing.
    setPlaying(!m_pause && !m_idle && !m_eof && !m_failed);
    setCompleted(m_eof && !m_idle);
    // Waiting for data: the cache ran dry, or the core sits idle although nothing paused it
    // (a stream still opening or seeking).
    setBuffering(!m_idle && !m_eof && !m_failed && (m_pausedForCache || (m_coreIdle && !m_pause)));

    // The selected track as the track list marks it; libmpv's aid/sid as a fallback ("no", "auto").
    QString audio = m_aid;
    QString sub = m_sid;
    for (const QVariant &t : tracks()) {
        const QVariantMap m = t.toMap();
        if (!m.value(QStringLiteral("selected")).toBool())
            continue;
        const QString type = m.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("audio"))
            audio = m.value(QStringLiteral("id")).toString();
        else if (type == QLatin1String("sub") && m.value(QStringLiteral("main-selection")).toLongLong() == 0)
            sub = m.value(QStringLiteral("id")).toString();
    }
    setSelectedTracks(audio, sub);
}

void MediaPlayer::finishOpenWaiter(std::int64_t entryId)
{
    if (auto waiter = m_openWaiters.take(entryId))
        waiter->finish();
}

void MediaPlayer::finishOpenWaiters()
{
    const auto waiters = std::exchange(m_openWaiters, {});
    for (const auto &waiter : waiters)
        waiter->finish();
    // A seek meant for the item being left is dropped with it.
    m_pendingSeek.reset();
    for (auto &waiter : std::exchange(m_seekWaiters, {}))
        waiter->finish();
}

void MediaPlayer::finishStep()
{
    m_stepTimer.stop();
    if (auto step = std::exchange(m_step, nullptr))
        step->finish();
}

void MediaPlayer::commandWithReply(const QVariant &args, ReplyHandler handler)
{
    if (!m_handle) {
        handler(MPV_ERROR_UNINITIALIZED, nullptr);
        return;
    }
    const std::uint64_t id = m_nextRequest++;
    NodeBuilder node(args);
    const int rc = mpv_command_node_async(m_handle.get(), id, node.node());
    if (rc < 0) {
        handler(rc, nullptr);
        return;
    }
    m_replies.insert(id, std::move(handler));
}

QFuture<void> MediaPlayer::command(const QVariant &args)
{
    auto promise = futures::started();
    QFuture<void> future = promise->future();
    commandWithReply(args, [promise](int, const mpv_node *) { promise->finish(); });
    return future;
}

QFuture<void> MediaPlayer::setPropertyAsync(const char *name, const QVariant &value)
{
    if (!m_handle)
        return futures::ready();
    auto promise = futures::started();
    QFuture<void> future = promise->future();
    const std::uint64_t id = m_nextRequest++;
    NodeBuilder node(value);
    if (mpv_set_property_async(m_handle.get(), id, name, MPV_FORMAT_NODE, node.node()) < 0)
        return futures::ready();
    m_replies.insert(id, [promise](int, const mpv_node *) { promise->finish(); });
    return future;
}

void MediaPlayer::reportPosition(double position, bool atOnce)
{
    if (atOnce) {
        m_pacer.release();
        m_positionHold.stop();
        setPosition(position);
    } else if (m_pacer.offer(position, m_clock.elapsed())) {
        setPosition(position);
    } else if (!m_positionHold.isActive()) {
        m_positionHold.start();
    }
}

void MediaPlayer::releaseHeldPosition()
{
    m_positionHold.stop();
    if (const std::optional<double> held = m_pacer.release())
        setPosition(*held);
}

void MediaPlayer::pictureDue()
{
    m_positionHold.stop();
    if (const std::optional<double> held = m_pacer.pictureDue(m_clock.elapsed()))
        setPosition(*held);
}

void MediaPlayer::attachVideoSurface()
{
    if (!m_handle)
        return;
    // The output changes while no video track is active: libmpv's switch of a running video chain
    // to another output can stall playback. The requests run in this order.
    setPropertyAsync("vid", QStringLiteral("no"));
    setPropertyAsync("vo", QStringLiteral("libmpv"));
    setPropertyAsync("hwdec", QStringLiteral("auto-safe"));
    setPropertyAsync("vid", QStringLiteral("auto"));
}

void MediaPlayer::attachNullVideoOutput()
{
    if (!m_handle)
        return;
    setPropertyAsync("vo", QStringLiteral("null"));
    setPropertyAsync("vid", QStringLiteral("auto"));
}

void MediaPlayer::detachVideo()
{
    if (!m_handle)
        return;
    // The caller frees its render context right after. Video then goes on to the null output (a
    // clip without sound keeps playing until the next surface attaches).
    releaseVideoOutput(m_handle.get());
    setPropertyAsync("vid", QStringLiteral("auto"));
}

void MediaPlayer::releaseVideoOutput(mpv_handle *handle)
{
    char *vo = mpv_get_property_string(handle, "vo");
    const bool rendering = vo && std::strcmp(vo, "libmpv") == 0;
    mpv_free(vo);
    if (!rendering)
        return;
    // Output changes only while no video track is active (see attachVideoSurface).
    mpv_set_property_string(handle, "vid", "no");
    mpv_set_property_string(handle, "vo", "null");
}

QFuture<void> MediaPlayer::open(const QString &media, std::optional<double> start)
{
    createEngine();
    if (!m_handle) {
        // Without an engine nothing plays: said like any item that cannot be opened.
        if (m_engineFailed)
            emit errorOccurred(engineerrors::userText(engineerrors::Kind::CannotOpen));
        return futures::ready();
    }
    QVariantMap cmd{{QStringLiteral("name"), QStringLiteral("loadfile")},
                    {QStringLiteral("url"), media},
                    {QStringLiteral("flags"), QStringLiteral("replace")}};
    if (start && *start > 0) {
        // Per-file option: applies to this item only, libmpv resets it when the item unloads.
        cmd.insert(QStringLiteral("options"),
                   QVariantMap{{QStringLiteral("start"), QString::number(*start, 'f', 3)}});
    }
    NodeBuilder node(cmd);
    mpv_node result{};
    // Synchronous so that the entry id is known before any event of the new item can be drained.
    // The item it replaces will not finish loading: whoever waited for it is done waiting.
    finishOpenWaiters();
    m_loaded = false;
    m_requestedMedia = media;
    m_redirects = 0;
    m_followRedirect = false;
    m_failed = false;
    m_reported = engineerrors::Kind::None;
    updateDerivedState();
    if (mpv_command_node(m_handle.get(), node.node(), &result) < 0) {
        emit errorOccurred(engineerrors::userText(engineerrors::Kind::CannotOpen));
        return futures::ready();
    }
    const std::int64_t entry = std::int64_t(numberOf(mapValue(&result, "playlist_entry_id"), -1));
    mpv_free_node_contents(&result);
    setPropertyAsync("pause", false);

    if (entry < 0)
        return futures::ready();
    m_requestedEntry = entry;
    auto waiter = futures::started();
    m_openWaiters.insert(entry, waiter);
    return waiter->future();
}

QFuture<void> MediaPlayer::startOver()
{
    m_eof = false;
    updateDerivedState();
    return command(QVariantList{QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")});
}

QFuture<void> MediaPlayer::play()
{
    if (!m_handle)
        return futures::ready();
    if (completed())
        startOver();
    return setPropertyAsync("pause", false);
}

QFuture<void> MediaPlayer::pause()
{
    return setPropertyAsync("pause", true);
}

QFuture<void> MediaPlayer::playOrPause()
{
    if (!m_handle)
        return futures::ready();
    if (completed()) {
        startOver();
        return setPropertyAsync("pause", false);
    }
    return command(QVariantList{QStringLiteral("cycle"), QStringLiteral("pause")});
}

QFuture<void> MediaPlayer::seek(double seconds)
{
    if (!m_handle)
        return futures::ready();
    // A seek leaves the end of the item; libmpv confirms it, and a stale "end reached" is never
    // reported after this.
    m_eof = false;
    updateDerivedState();
    const double target = std::max(0.0, seconds);
    if (!m_loaded && !m_openWaiters.isEmpty()) {
        // libmpv drops a seek made while the item is still loading: make it once it has loaded.
        m_pendingSeek = target;
        auto waiter = futures::started();
        m_seekWaiters.push_back(waiter);
        return waiter->future();
    }
    return command(
        QVariantList{QStringLiteral("seek"), QString::number(target, 'f', 3), QStringLiteral("absolute")});
}

QFuture<void> MediaPlayer::stop()
{
    if (!m_handle)
        return futures::ready();
    finishOpenWaiters();
    command(QVariantList{QStringLiteral("stop")});
    command(QVariantList{QStringLiteral("playlist-clear")});
    return command(QVariantList{QStringLiteral("playlist-play-index"), QStringLiteral("none")});
}

void MediaPlayer::setVolume(double volume)
{
    const double v = std::clamp(volume, 0.0, 100.0);
    if (!m_engineTried) {
        // The engine starts with it; until then the player reports it as its own.
        m_volumeRequest = v;
        setVolumeState(v);
        return;
    }
    setPropertyAsync("volume", v);
}

void MediaPlayer::setRate(double rate)
{
    if (rate <= 0)
        return;
    if (!m_engineTried) {
        m_rateRequest = rate;
        setRateState(rate);
        return;
    }
    setPropertyAsync("speed", rate);
}

void MediaPlayer::selectAudioTrack(const QString &id)
{
    setPropertyAsync("aid", id);
}

void MediaPlayer::selectSubtitleTrack(const QString &id)
{
    setPropertyAsync("sid", id);
}

QFuture<void> MediaPlayer::addSubtitle(const QString &uri, const QString &title, const QString &language)
{
    return command(QVariantList{QStringLiteral("sub-add"), uri, QStringLiteral("select"), title, language});
}

QFuture<QByteArray> MediaPlayer::snapshot()
{
    auto promise = futures::started<QByteArray>();
    QFuture<QByteArray> future = promise->future();
    auto none = [promise] {
        promise->addResult(QByteArray());
        promise->finish();
    };
    commandWithReply(
        QVariantList{QStringLiteral("screenshot-raw"), QStringLiteral("video")},
        [this, promise, none](int error, const mpv_node *result) {
            const mpv_node *data = mapValue(result, "data");
            const mpv_node *format = mapValue(result, "format");
            if (error < 0 || !data || data->format != MPV_FORMAT_BYTE_ARRAY || !format ||
                format->format != MPV_FORMAT_STRING || qstrcmp(format->u.string, "bgr0") != 0) {
                none();
                return;
            }
            // The reply is freed with the next event: copy the pixels for the worker.
            const QByteArray pixels(static_cast<const char *>(data->u.ba->data), qsizetype(data->u.ba->size));
            const int w = int(numberOf(mapValue(result, "w"), 0));
            const int h = int(numberOf(mapValue(result, "h"), 0));
            const qsizetype stride = qsizetype(numberOf(mapValue(result, "stride"), 0));
            QtConcurrent::run(encodePng, pixels, w, h, stride).then(this, [promise](const QByteArray &png) {
                promise->addResult(png);
                promise->finish();
            });
        });
    return future;
}

void MediaPlayer::setSubtitleDelay(double seconds)
{
    if (!m_handle) {
        // The engine starts with it.
        MediaPlayerBase::setSubtitleDelay(seconds);
        return;
    }
    setPropertyAsync("sub-delay", seconds);
}

void MediaPlayer::setAudioDelay(double seconds)
{
    if (!m_handle) {
        MediaPlayerBase::setAudioDelay(seconds);
        return;
    }
    setPropertyAsync("audio-delay", seconds);
}

void MediaPlayer::setLoop(std::optional<double> a, std::optional<double> b)
{
    // Both ends or neither: libmpv loops from the item's end to a lone A.
    const bool on = a && b;
    setPropertyAsync("ab-loop-a", on ? QVariant(QString::number(*a, 'f', 3)) : QVariant(QStringLiteral("no")));
    setPropertyAsync("ab-loop-b", on ? QVariant(QString::number(*b, 'f', 3)) : QVariant(QStringLiteral("no")));
}

QFuture<void> MediaPlayer::stepFrame(bool forward)
{
    if (!m_handle)
        return futures::ready();
    // A held key asks faster than frames come: one step at a time, never a queue of them.
    if (m_step)
        return futures::ready();
    m_step = futures::started();
    QFuture<void> future = m_step->future();
    m_stepTimer.start();
    command(QVariantList{forward ? QStringLiteral("frame-step") : QStringLiteral("frame-back-step")});
    return future;
}

void MediaPlayer::release()
{
    // A player released before its first play never makes its engine.
    m_engineTried = true;
    dropEngine();
}

void MediaPlayer::releaseEngine()
{
    if (!m_handle)
        return;
    // The next engine starts with what this one had.
    m_volumeRequest = volume();
    m_rateRequest = rate();
    m_destroyInBackground->store(true);
    dropEngine();
    m_engineTried = false;
    // An idle player, as before the first play.
    m_requestedEntry = m_startedEntry = -1;
    m_loaded = m_seeking = m_failed = m_followRedirect = false;
    m_pendingSeek.reset();
    m_pause = m_idle = m_coreIdle = true;
    m_eof = m_pausedForCache = false;
    m_aid = m_sid = QStringLiteral("auto");
    m_reported = engineerrors::Kind::None;
    m_pacer.release();
    m_positionHold.stop();
    // What the engine would have reported once stopped, had its last events been read.
    setPosition(0);
    setDuration(0);
    setBufferedPosition(0);
    setTracks({});
    setVideoSize(0, 0);
    setSubtitleText({});
    setMetadata({});
    setChapters({});
    updateDerivedState();
    emit engineChanged();
}

void MediaPlayer::dropEngine()
{
    if (!m_handle)
        return;
    mpv_handle *raw = m_handle.get();
    // After this returns libmpv calls nothing of ours any more.
    mpv_set_wakeup_callback(raw, nullptr, nullptr);
    // A video surface may keep the engine alive a little longer: it must not go on playing meanwhile.
    const char *stopCmd[] = {"stop", nullptr};
    mpv_command(raw, stopCmd);
    // Dropping the waiters cancels their futures: nothing continues on a released player.
    m_replies.clear();
    m_openWaiters.clear();
    m_seekWaiters.clear();
    m_step.reset();
    m_stepTimer.stop();
    m_handle.reset();
    setPlaying(false);
}
