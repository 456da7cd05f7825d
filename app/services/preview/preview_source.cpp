/*
 * Decodes seek pictures on one worker thread and delivers them on the UI thread. request() answers
 * from the cache when it can; otherwise it leaves a single job in m_pending and wakes run(), which
 * opens the file if needed, has makePicture() decode and scale a frame, caches it and posts the
 * signal back. m_mutex guards that hand-over, while atomic flags let a running decode be stopped
 * without the lock. A change of item raises m_mediaGeneration, by which the old file gets closed
 * and late results are recognised.
 */
#include "preview_source.h"

#include "media_file.h"
#include "picture_size.h"
#include "rgb_picture.h"
#include "video_decoder.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

QImage toImage(const RgbPicture &picture)
{
    QImage image(int(picture.width), int(picture.height), QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const size_t row = size_t(picture.width) * 3;
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(int(y)), picture.pixels.data() + y * row, row);
    return image;
}

bool scaled(const VideoDecoder &decoder, int width, RgbPicture *picture)
{
    const PictureSize shown = decoder.ShownSize();
    const PictureSize size = PreviewSize(shown.width, shown.height, uint32_t(width));
    std::string error;
    return size.width > 0 && decoder.Picture(size, picture, &error);
}

// The picture for a job, with the span of times it answers.
std::optional<PreviewCache::Picture> makePicture(VideoDecoder &decoder, qint64 atUs, int width, bool exact,
                                                 int blackSkips)
{
    std::string error;
    if (!(exact ? decoder.ExactFrameAt(atUs, &error) : decoder.KeyFrameAtOrBefore(atUs, &error)))
        return std::nullopt;
    PreviewCache::Picture made;
    made.fromUs = decoder.FrameUs() >= 0 ? decoder.FrameUs() : atUs;
    // Read before the loop below moves the decoder on, as the span belongs to the frame found
    // first. toUs is inclusive: a frame from 40000 to 80000 answers up to 79999. With no usable
    // end, a frame at 2000000 found for 3500000 answers 2000000 to 3500000.
    const qint64 end = decoder.FrameEndUs();
    // An exact frame answers until the next frame; a key frame what is sure: being the one at or
    // before atUs, it is also the one at or before every time between them.
    made.toUs = end > made.fromUs ? end - 1 : std::max(atUs, made.fromUs);
    made.frameUs = made.fromUs;
    RgbPicture picture;
    if (!scaled(decoder, width, &picture))
        return std::nullopt;
    // picture stays the first frame until a brighter one turns up, so if the further frames are
    // dark too, or one fails, the dark picture is the result and not an error.
    for (int skip = 0; !exact && skip < blackSkips && IsNearBlack(picture); ++skip) {
        RgbPicture next;
        if (!decoder.NextKeyFrame(&error) || !scaled(decoder, width, &next))
            break;
        // fromUs and toUs keep the span of the original key frame, so the cache gives the
        // replacement for those times.
        if (!IsNearBlack(next)) {
            picture = std::move(next);
            made.frameUs = decoder.FrameUs();
        }
    }
    made.image = toImage(picture);
    if (made.image.isNull())
        return std::nullopt;
    return made;
}

} // namespace

PreviewSource::PreviewSource(QObject *parent) : PreviewSource(Options{}, parent) {}

PreviewSource::PreviewSource(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_cache(options.cacheBytes)
{
    qRegisterMetaType<PreviewFrame>();
    // Started last, since run() uses the other members at once.
    m_thread = std::thread([this] { run(); });
}

PreviewSource::~PreviewSource()
{
    {
        // m_quit is atomic, yet set under the lock: otherwise the worker could test its wait
        // condition, miss the notification and sleep on, and join() would hang.
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

bool PreviewSource::stopRequested() const
{
    return m_quit.load() || m_stopRunning.load();
}

void PreviewSource::setMedia(const QString &path)
{
    if (path == m_media)
        return;
    m_media = path;
    {
        const std::lock_guard lock(m_mutex);
        m_wantedPath = path.toStdString();
        ++m_mediaGeneration;
        m_pending.reset();
        // Keeps the old item's cached pictures from answering for the new one until the worker has
        // opened it.
        m_identity.reset();
        m_unavailable = false;
        m_stopRunning = true;
    }
    m_wake.notify_one();
}

quint64 PreviewSource::request(qint64 atUs, int width, bool exact)
{
    // Returned even where no signal will follow: without an item, for a width of zero or less, or
    // when a newer request replaces this one.
    const quint64 serial = ++m_serial;
    std::optional<FileIdentity> identity;
    bool unavailable = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_wantedPath.empty() || width <= 0)
            return serial;
        // Whatever waits is older; an exact decode under way is for a place the pointer has left.
        m_pending.reset();
        if (m_runningExact)
            m_stopRunning = true;
        // Copied so that the signals below are emitted without the lock; a slot calling request()
        // again would otherwise deadlock.
        identity = m_identity;
        unavailable = m_unavailable;
    }
    if (unavailable) {
        emit this->unavailable(serial);
        return serial;
    }
    if (identity) {
        if (const auto kept = m_cache.find(*identity, width, exact, atUs)) {
            emit ready({kept->image, kept->frameUs, atUs, exact, serial, true});
            return serial;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_pending = Job{serial, atUs, width, exact};
    }
    m_wake.notify_one();
    return serial;
}

void PreviewSource::cancel()
{
    const std::lock_guard lock(m_mutex);
    m_pending.reset();
    // Has no effect on an idle worker: run() clears the flag as it takes the next job.
    m_stopRunning = true;
}

PreviewSource::Stats PreviewSource::stats() const
{
    const std::lock_guard lock(m_mutex);
    Stats stats = m_stats;
    stats.packets = m_packets;
    return stats;
}

void PreviewSource::run()
{
    VideoDecoder decoder;
    std::unique_ptr<MediaReader> reader;
    FileIdentity identity;
    std::string path;
    quint64 generation = 0;
    bool failed = false;
    Clock::time_point deadline = Clock::now();
    quint64 packetsBefore = 0; // of the decoders closed
    decoder.SetStopCheck([&] {
        m_packets = packetsBefore + decoder.PacketsDecoded();
        return stopRequested() || Clock::now() >= deadline;
    });
    const auto close = [&] {
        packetsBefore += decoder.PacketsDecoded();
        decoder.Close();
        reader.reset();
        m_fileOpen = false;
    };

    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_quit || m_pending || generation != m_mediaGeneration; });
            if (m_quit)
                break;
            if (generation != m_mediaGeneration) {
                close();
                generation = m_mediaGeneration;
                path = m_wantedPath;
                failed = false;
            }
            if (!m_pending)
                continue;
            job = *m_pending;
            m_pending.reset();
            // Cleared under the lock that takes the job: a stop set earlier was meant for older
            // work, one set later hits this job.
            m_stopRunning = false;
            m_runningExact = job.exact;
        }
        deadline = Clock::now() + std::chrono::milliseconds(m_options.requestBudgetMs);
        if (path.empty())
            continue;

        // failed holds until the item changes, so an unreadable file is not opened again for each
        // request.
        if (!decoder.IsOpen() && !failed) {
            std::string error;
            reader = OpenMediaFile(path, &identity);
            // A cover picture says nothing of a moment of the sound.
            const bool opened = reader && decoder.Open(*reader, path, &error, false);
            if (!opened)
                close();
            // A stopped open says nothing of the file: the next request tries again.
            failed = !opened && !(reader && stopRequested());
            const std::lock_guard lock(m_mutex);
            if (opened) {
                ++m_stats.opens;
                // The item may have changed during the open; the old file's identity must not be
                // published for the new one.
                if (generation == m_mediaGeneration)
                    m_identity = identity;
            }
            if (failed && generation == m_mediaGeneration)
                m_unavailable = true;
            m_fileOpen = opened;
        }
        if (failed) {
            QMetaObject::invokeMethod(
                this,
                [this, serial = job.serial, generation] {
                    if (generation == m_mediaGeneration)
                        emit unavailable(serial);
                },
                Qt::QueuedConnection);
            continue;
        }
        if (!decoder.IsOpen())
            continue;

        const auto made =
            makePicture(decoder, job.atUs, job.width, job.exact, m_options.blackKeyFramesSkipped);
        {
            const std::lock_guard lock(m_mutex);
            m_runningExact = false;
            m_packets = packetsBefore + decoder.PacketsDecoded();
            if (!made)
                ++m_stats.stopped;
            else if (job.exact)
                ++m_stats.exactFrames;
            else
                ++m_stats.keyFrames;
        }
        if (!made)
            continue;
        // Stored even if the item has changed meanwhile: the key is the identity of the file
        // decoded, not the current item.
        m_cache.insert(identity, job.width, job.exact, *made);
        const PreviewFrame frame{made->image, made->frameUs, job.atUs, job.exact, job.serial, false};
        // m_mediaGeneration changes on the UI thread only, where these run: a picture or verdict
        // for an item no longer current is dropped.
        QMetaObject::invokeMethod(
            this,
            [this, frame, generation] {
                if (generation == m_mediaGeneration)
                    emit ready(frame);
            },
            Qt::QueuedConnection);
    }
    // Not left to the destructors: reader and the locals the stop check refers to would go before
    // decoder, which is declared first.
    close();
}
