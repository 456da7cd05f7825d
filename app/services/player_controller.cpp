#include "player_controller.h"

#include "futures.h"

#include "expansion.h"
#include "history.h"
#include "library.h"
#include "media_player.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int kSkipDelayMs = 3000;
constexpr qint64 kSaveEverySeconds = 5;
// previous() steps back within the first 4 whole seconds, mergeSorted() restarts within 3.
constexpr double kPreviousWindow = 4.0;
constexpr double kMergeRestartWindow = 3.0;
// Delays beyond an hour are typing mistakes, not a film's offset.
constexpr int kDelayLimitMs = 3'600'000;

// Rounds down and turns negative times into 0: 1.2345 s gives 1234 ms.
qint64 toMs(double seconds)
{
    return qint64(std::floor(std::max(0.0, seconds) * 1000.0));
}

// Runs next on context's thread once first has finished; the result finishes with next's future.
// A cancelled first (the player was released) ends the chain there.
template <typename F> QFuture<void> then(QFuture<void> first, QObject *context, F next)
{
    // next itself returns a future, so the continuation yields a future inside a future; unwrap
    // flattens it, and the caller waits for both steps.
    return first.then(context, [next = std::move(next)]() mutable -> QFuture<void> { return next(); })
        .unwrap();
}

} // namespace

PlayerController::PlayerController(QObject *parent)
    : PlayerController(std::make_unique<MediaPlayer>(MediaPlayer::Options{.audioOutput = {}, .createOnFirstPlay = true}), parent)
{
}

// m_lastSave starts at the epoch, so the first unforced save is due at once instead of after 5
// seconds.
PlayerController::PlayerController(std::unique_ptr<MediaPlayerBase> player, QObject *parent)
    : QObject(parent), m_lastSave(QDateTime::fromMSecsSinceEpoch(0))
{
    // The generator is shared so that copies of the lambda advance the same sequence. The
    // distribution includes both ends: a bound of 3 gives 0, 1 or 2, and the bound must be at
    // least 1.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    m_random = [engine](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(*engine); };
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_skipTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the skip waits the full 3 seconds.
    m_skipTimer.setTimerType(Qt::PreciseTimer);
    m_skipTimer.setInterval(kSkipDelayMs);
    connect(&m_skipTimer, &QTimer::timeout, this, &PlayerController::onSkipTimer);

    // Ownership passes to the Qt parent. The player is deleted with the controller's children,
    // after the destructor body has run dispose, which still needs it.
    m_player = player.release();
    m_player->setParent(this);
    m_player->setVolume(Settings::instance()->volume());
    // Qt calls slots in the order they were connected, so the controller's own handlers run before
    // position and playing changes are forwarded to its listeners.
    subscribe();

    connect(m_player, &MediaPlayerBase::playingChanged, this, &PlayerController::playingChanged);
    connect(m_player, &MediaPlayerBase::positionChanged, this, &PlayerController::positionChanged);
    connect(m_player, &MediaPlayerBase::durationChanged, this, &PlayerController::durationChanged);
    connect(m_player, &MediaPlayerBase::volumeChanged, this, &PlayerController::volumeChanged);
}

PlayerController::~PlayerController()
{
    dispose();
}

void PlayerController::subscribe()
{
    m_subscriptions = {
        connect(m_player, &MediaPlayerBase::completedChanged, this,
                [this](bool completed) {
                    if (completed)
                        onCompleted();
                }),
        connect(m_player, &MediaPlayerBase::positionChanged, this, &PlayerController::onPosition),
        connect(m_player, &MediaPlayerBase::playingChanged, this, &PlayerController::updateAwake),
        connect(m_player, &MediaPlayerBase::errorOccurred, this, &PlayerController::onError),
        connect(m_player, &MediaPlayerBase::chaptersChanged, this, &PlayerController::onChapters),
    };
}

QString PlayerController::current() const
{
    return hasMedia() ? m_queue.at(m_index) : QString();
}

bool PlayerController::playing() const
{
    return m_player->playing();
}

double PlayerController::position() const
{
    return m_player->position();
}

double PlayerController::duration() const
{
    return m_player->duration();
}

double PlayerController::volume() const
{
    return m_player->volume();
}

void PlayerController::setKeepAwakeSink(KeepAwakeSink sink)
{
    m_keepAwake = std::move(sink);
}

void PlayerController::setRandomSource(RandomSource random)
{
    m_random = std::move(random);
}

void PlayerController::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void PlayerController::notify()
{
    emit changed();
}

bool PlayerController::hasNext() const
{
    const int n = int(m_queue.size());
    if (n < 2)
        return false;
    if (m_repeat == Repeat::All)
        return true;
    if (!m_shuffle)
        return m_index < n - 1;
    // Works on a copy because next() is what marks the current item as played. With 3 items, 0
    // played and 2 current, two are seen and one is left, so the answer is true.
    QSet<int> seen = m_played;
    if (hasMedia())
        seen.insert(m_index);
    return seen.size() < n;
}

// ---- Queue ----------------------------------------------------------------------------------------

QFuture<void> PlayerController::openAll(const QStringList &refs, bool append)
{
    if (m_disposed)
        return futures::ready();
    auto finish = [this, append](const library::Expansion &expanded) -> QFuture<void> {
        if (m_disposed)
            return futures::ready();
        if (const QString text = expanded.notice(); !text.isEmpty())
            emit notice(text);
        const QStringList &media = expanded.media;
        if (!media.isEmpty()) {
            if (append && !m_queue.isEmpty()) {
                m_queue += media;
                m_showQueue = true;
                notify();
                return futures::ready();
            }
            m_queue = media;
            m_played.clear();
            m_skipCount = 0;
            m_currentEntry = 0; // a new queue: its first item is a new entry, whatever it holds
            if (media.size() > 1)
                m_showQueue = true;
            return playAt(0);
        }
        if (expanded.subtitles.size() == 1 && hasMedia())
            return loadSubtitle(expanded.subtitles.first());
        return futures::ready();
    };

    // Folders and playlist files are read on a worker: a slow disk, a huge folder tree or a file
    // that never ends must not hold the window. Anything else only needs a look at its type.
    if (std::none_of(refs.begin(), refs.end(), &library::needsReading))
        return finish(library::expand(refs));
    return QtConcurrent::run([refs] { return library::expand(refs); }).then(this, std::move(finish)).unwrap();
}

QFuture<void> PlayerController::playAt(int i)
{
    if (m_disposed || i < 0 || i >= m_queue.size())
        return futures::ready();
    saveProgress(true);
    m_skipTimer.stop();
    // Starting the current entry again keeps its identity; any other start makes a new one.
    if (i != m_index || m_currentEntry == 0)
        m_currentEntry = ++m_entrySerial;
    m_index = i;
    m_error.clear();
    setLoop({});
    const QString item = m_queue.at(i);
    History::instance()->touch(item);
    std::optional<double> start;
    if (Settings::instance()->resume()) {
        if (const auto at = History::instance()->resumeAt(item))
            start = double(*at) / 1000.0;
    }
    // The engine exists before the player screen that shows it is built.
    m_player->prepare();
    // Set before the item loads, so its first line already comes at its time.
    const auto entry = History::instance()->find(item);
    setSubtitleDelayMs(entry ? int(entry->subtitleDelay) : 0, false);
    notify();
    updateAwake();
    return then(m_player->open(item, start), this, [this, item]() -> QFuture<void> {
        // Another playAt may have run meanwhile: its item gets its own sidecar.
        if (m_disposed || current() != item)
            return futures::ready();
        if (const auto sidecar = library::sidecarSubtitle(item))
            return loadSubtitle(*sidecar);
        return futures::ready();
    });
}

QFuture<void> PlayerController::next()
{
    const int n = int(m_queue.size());
    if (m_disposed || n < 2)
        return futures::ready();
    if (!m_shuffle) {
        if (m_index < n - 1)
            return playAt(m_index + 1);
        if (m_repeat == Repeat::All)
            return playAt(0);
        return futures::ready();
    }
    if (hasMedia())
        m_played.insert(m_index);
    QList<int> candidates;
    for (int i = 0; i < n; ++i) {
        if (!m_played.contains(i))
            candidates.append(i);
    }
    // Everything has been played. Only Repeat::All goes on; with 3 items and index 2 the new cycle
    // offers 0 and 1, so the same item does not follow itself.
    if (candidates.isEmpty()) {
        if (m_repeat != Repeat::All)
            return futures::ready();
        // A new cycle: everything but the item just played.
        m_played = {m_index};
        for (int i = 0; i < n; ++i) {
            if (i != m_index)
                candidates.append(i);
        }
    }
    // The random source can be replaced from outside, so its answer is forced into range. With at
    // least two items there is a candidate left here.
    const int k = std::clamp(m_random(int(candidates.size())), 0, int(candidates.size()) - 1);
    return playAt(candidates.at(k));
}

QFuture<void> PlayerController::previous()
{
    if (m_disposed)
        return futures::ready();
    // At 3.9 seconds the item before it in the queue starts, at 4.0 the current one restarts. The
    // first item can only restart, and shuffle does not change which item is the previous one.
    if (m_player->position() < kPreviousWindow && m_index > 0)
        return playAt(m_index - 1);
    return m_player->seek(0);
}

void PlayerController::toggleShuffle()
{
    m_shuffle = !m_shuffle;
    m_played.clear();
    notify();
}

void PlayerController::cycleRepeat()
{
    // The cycle is Off, All, One and back to Off.
    m_repeat = m_repeat == Repeat::Off ? Repeat::All : m_repeat == Repeat::All ? Repeat::One : Repeat::Off;
    notify();
}

void PlayerController::toggleQueue()
{
    toggleQueue(!m_showQueue);
}

void PlayerController::toggleQueue(bool show)
{
    m_showQueue = show;
    notify();
}

QFuture<void> PlayerController::mergeSorted(const QStringList &refs)
{
    if (m_disposed)
        return futures::ready();
    const std::optional<QString> remembered = hasMedia() ? std::optional(current()) : std::nullopt;
    QStringList merged = m_queue;
    for (const QString &ref : refs) {
        // Also drops repeats within refs, since each addition is seen by the next test.
        if (!merged.contains(ref))
            merged.append(ref);
    }
    library::sortByName(merged);
    m_queue = merged;
    // Sorting moved the items, so the current one is found again by its reference. This must
    // precede playAt below, which saves progress for the item at m_index.
    m_index = remembered ? int(m_queue.indexOf(*remembered)) : -1;
    m_played.clear();
    if (m_queue.size() > 1)
        m_showQueue = true;
    // Playing b for 2 seconds while a is added gives the queue a, b and starts a. At 10 seconds b
    // keeps playing, now at index 1.
    if (m_index != 0 && m_player->position() < kMergeRestartWindow)
        return playAt(0);
    notify();
    return futures::ready();
}

void PlayerController::reorder(int from, int to)
{
    const int n = int(m_queue.size());
    if (from < 0 || from >= n)
        return;
    // `to` names a gap in the list as it was before the move, so n means behind the last item.
    to = std::clamp(to, 0, n);
    const QString item = m_queue.takeAt(from);
    // Taking the item out shifts later gaps down by one: moving index 1 to gap 3 in a, b, c, d
    // inserts at 2 and gives a, c, b, d.
    if (from < to)
        --to;
    m_queue.insert(to, item);
    m_played.clear();
    // The current item keeps playing, so its index follows it. With index 2, moving item 0 to gap
    // 3 makes `to` 2 and the index 1.
    if (from == m_index)
        m_index = to;
    else if (from < m_index && m_index <= to)
        --m_index;
    else if (to <= m_index && m_index < from)
        ++m_index;
    notify();
}

void PlayerController::removeAt(int i)
{
    if (m_disposed || i < 0 || i >= m_queue.size())
        return;
    if (i == m_index) {
        // The item being left keeps its position: save it while it is still the current item, so
        // the save made by the next start cannot file it under its successor.
        saveProgress(true);
    }
    m_queue.removeAt(i);
    m_played.clear();
    if (i < m_index) {
        --m_index;
        notify();
    } else if (i == m_index) {
        if (m_queue.isEmpty()) {
            stop();
        } else {
            // The successor has slid into the removed index. Removing the last of 3 items gives
            // min(2, 1), so the one before it plays.
            const int target = std::min(m_index, int(m_queue.size()) - 1);
            // With no current item, the save at the start of playAt has nothing to file the old
            // position under.
            m_index = -1;
            playAt(target);
        }
    } else {
        notify();
    }
}

void PlayerController::clearOthers()
{
    if (!hasMedia() || m_queue.size() <= 1)
        return;
    // Only the list shrinks; the player is not touched and goes on with the same item.
    m_queue = QStringList{current()};
    m_index = 0;
    m_played.clear();
    notify();
}

QFuture<void> PlayerController::stop()
{
    if (m_disposed)
        return futures::ready();
    saveProgress(true);
    m_skipTimer.stop();
    setLoop({});
    return then(m_player->stop(), this, [this]() -> QFuture<void> {
        if (m_disposed)
            return futures::ready();
        m_queue.clear();
        m_index = -1;
        m_currentEntry = 0;
        m_showQueue = false;
        m_played.clear();
        updateAwake();
        History::instance()->notifyChanged();
        notify();
        // Nothing plays until the next item: the engine's caches and pictures (hundreds of MB after
        // a 4K clip) are given back meanwhile.
        m_player->releaseEngine();
        return futures::ready();
    });
}

// ---- End of item, unreadable items ----------------------------------------------------------------

void PlayerController::onCompleted()
{
    if (m_disposed)
        return;
    saveProgress(true);
    if (m_repeat == Repeat::One) {
        // The seek clears the completed state, and play waits for it to finish.
        then(m_player->seek(0), this, [this] { return m_disposed ? futures::ready() : m_player->play(); });
        return;
    }
    // Without a next item the finished one stays current.
    if (hasNext())
        next();
}

// The message is shown at once, but an error need not end playback, so the decision to skip is
// left to the timer.
void PlayerController::onError(const QString &text)
{
    m_error = text;
    notify();
    skipIfUnreadable();
}

void PlayerController::skipIfUnreadable()
{
    m_skipItem = hasMedia() ? std::optional(current()) : std::nullopt;
    // Starting a running timer restarts it, so a further error gives the item another full 3
    // seconds.
    m_skipTimer.start();
}

void PlayerController::onSkipTimer()
{
    const std::optional<QString> now = hasMedia() ? std::optional(current()) : std::nullopt;
    // The item counts as unreadable only if it is still current and neither a length nor any
    // progress has appeared.
    if (now != m_skipItem || m_player->duration() != 0 || m_player->position() != 0 || !hasNext())
        return;
    // A queue where nothing can be read is walked once, then stays on the last item tried.
    ++m_skipCount;
    // In a queue of 3 unreadable items, counts 1 and 2 move on and count 3 stops. Under
    // Repeat::All hasNext stays true, so this limit is what ends the walk.
    if (m_skipCount < m_queue.size())
        next();
}

// ---- Playback services -----------------------------------------------------------------------------

void PlayerController::saveProgress(bool force)
{
    if (!hasMedia())
        return;
    const QDateTime now = m_clock();
    // Whole seconds are compared, so 4.9 seconds is still too early. A forced save skips the test
    // but restarts the interval.
    if (!force && m_lastSave.secsTo(now) < kSaveEverySeconds)
        return;
    m_lastSave = now;
    History::instance()->progress(current(), toMs(m_player->position()), toMs(m_player->duration()));
}

void PlayerController::onPosition(double position)
{
    if (position > 0) {
        m_skipCount = 0;
        // The item plays: whatever was reported did not stop it, and it has not failed.
        if (!m_error.isEmpty()) {
            m_error.clear();
            notify();
        }
    }
    if (!abloop::holdsAt(m_loop, position))
        setLoop({});
    saveProgress(false);
}

void PlayerController::saveNow()
{
    // Progress goes into the history before the history is told to save, so the latest position is
    // included.
    saveProgress(true);
    History::instance()->saveNow();
    Settings::instance()->saveNow();
}

void PlayerController::updateAwake()
{
    int mode = 0;
    // 0 means nothing is playing, 1 an audio item, 2 any other.
    if (hasMedia() && m_player->playing())
        mode = library::isAudioPath(current()) ? 1 : 2;
    if (mode == m_awakeMode)
        return;
    m_awakeMode = mode;
    if (m_keepAwake)
        m_keepAwake(mode);
    emit keepAwakeModeChanged(mode);
}

void PlayerController::toggleMute()
{
    if (m_player->volume() > 0) {
        m_volumeBeforeMute = m_player->volume();
        // Goes to the player directly, not through setVolume, so muting does not replace the
        // volume kept in the settings.
        m_player->setVolume(0);
        return;
    }
    // The volume before muting comes first, then the stored one if above 0, then 80. From 60, two
    // calls give 0 and 60 again.
    double restore = 80;
    if (m_volumeBeforeMute)
        restore = *m_volumeBeforeMute;
    else if (Settings::instance()->volume() > 0)
        restore = Settings::instance()->volume();
    m_player->setVolume(restore);
    m_volumeBeforeMute.reset();
}

void PlayerController::setVolume(double volume)
{
    const double v = std::clamp(volume, 0.0, 100.0);
    m_player->setVolume(v);
    // An audible volume ends the mute, so the remembered level is dropped; setting 0 keeps it for
    // toggleMute.
    if (v > 0)
        m_volumeBeforeMute.reset();
    Settings::instance()->rememberVolume(v);
}

void PlayerController::seekBy(double seconds)
{
    double target = std::max(0.0, m_player->position() + seconds);
    // A duration of 0 means the length is not known, so only the lower bound holds. At 95 of 100
    // seconds, a step of 10 lands on 100.
    if (m_player->duration() > 0)
        target = std::min(target, m_player->duration());
    m_player->seek(target);
}

QFuture<void> PlayerController::togglePlay()
{
    if (m_disposed)
        return futures::ready();
    // A finished item is rewound first, and the toggle waits until that seek is done.
    if (!m_player->playing() && m_player->completed())
        return then(m_player->seek(0), this,
                    [this] { return m_disposed ? futures::ready() : m_player->playOrPause(); });
    return m_player->playOrPause();
}

QFuture<void> PlayerController::loadSubtitle(const QString &path)
{
    if (m_disposed)
        return futures::ready();
    const QFileInfo file(path);
    // libmpv reads what it is given on its own thread: a FIFO would hold it for good, and with it
    // every later command and the player's end.
    if (!file.isFile())
        return futures::ready();
    const QString uri = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    return m_player->addSubtitle(uri, file.fileName(), Settings::instance()->lang());
}

// ---- Chapters, the A-B loop, delays ----------------------------------------------------------------

void PlayerController::onChapters()
{
    if (!hasMedia())
        return;
    const int count = int(m_player->chapterList().size());
    if (m_chapterCounts.value(current(), -1) == count)
        return;
    m_chapterCounts.insert(current(), count);
    emit chapterCountsChanged();
}

int PlayerController::nextChapter()
{
    if (m_disposed)
        return -1;
    const auto jump = chapters::next(m_player->chapterList(), m_player->position());
    if (jump.kind == chapters::Jump::Chapter) {
        seekToChapter(jump.chapter);
        return jump.chapter;
    }
    next();
    return -1;
}

int PlayerController::previousChapter()
{
    if (m_disposed)
        return -1;
    const auto jump = chapters::previous(m_player->chapterList(), m_player->position());
    if (jump.kind == chapters::Jump::Chapter) {
        seekToChapter(jump.chapter);
        return jump.chapter;
    }
    previous();
    return -1;
}

void PlayerController::seekToChapter(int index)
{
    const auto &list = m_player->chapterList();
    if (m_disposed || index < 0 || index >= list.size())
        return;
    m_player->seek(list[index].time);
}

abloop::Loop PlayerController::toggleLoop()
{
    if (m_disposed || !hasMedia())
        return m_loop;
    setLoop(abloop::press(m_loop, m_player->position()));
    // The span starts over at once. It also has to: B is the position last reported, which playback
    // has passed already, and the engine repeats only a span it is inside of.
    if (m_loop.isActive())
        m_player->seek(*m_loop.a);
    return m_loop;
}

void PlayerController::setLoop(const abloop::Loop &loop)
{
    if (loop == m_loop)
        return;
    const bool wasActive = m_loop.isActive();
    m_loop = loop;
    // The engine only ever holds a whole span.
    if (loop.isActive() || wasActive)
        m_player->setLoop(loop.isActive() ? loop.a : std::nullopt, loop.isActive() ? loop.b : std::nullopt);
    emit loopChanged();
}

void PlayerController::setSubtitleDelayMs(int ms, bool remember)
{
    ms = std::clamp(ms, -kDelayLimitMs, kDelayLimitMs);
    if (remember && hasMedia())
        History::instance()->setSubtitleDelay(current(), ms);
    // The engine keeps its delay across items: it is set for every item, even to the same value.
    m_player->setSubtitleDelay(ms / 1000.0);
    if (ms == m_subtitleDelayMs)
        return;
    m_subtitleDelayMs = ms;
    emit delaysChanged();
}

int PlayerController::adjustSubtitleDelay(int deltaMs)
{
    if (!m_disposed)
        setSubtitleDelayMs(m_subtitleDelayMs + deltaMs, true);
    return m_subtitleDelayMs;
}

int PlayerController::adjustAudioDelay(int deltaMs)
{
    if (m_disposed)
        return m_audioDelayMs;
    m_audioDelayMs = std::clamp(m_audioDelayMs + deltaMs, -kDelayLimitMs, kDelayLimitMs);
    m_player->setAudioDelay(m_audioDelayMs / 1000.0);
    emit delaysChanged();
    return m_audioDelayMs;
}

QString PlayerController::screenshotFolder()
{
    return QDir(Settings::profileDir()).filePath(QStringLiteral("Pictures/KAVRO PLAYER"));
}

QString PlayerController::screenshotFileName() const
{
    // Colons in the time become dashes here, before the loop below turns the characters Windows
    // forbids in file names into underscores.
    QString name = library::titleOf(hasMedia() ? current() : QStringLiteral("capture")) + u' ' +
                   fmtDuration(toMs(m_player->position())).replace(u':', u'-') + QStringLiteral(".png");
    for (const QChar c : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        name.replace(c, u'_');
    return name;
}

QFuture<QString> PlayerController::screenshot()
{
    auto result = futures::started<QString>();
    QFuture<QString> future = result->future();
    // Each outcome ends here, so the future finishes and the signal is sent even on failure, which
    // is reported as an empty path.
    auto give = [this, result](const QString &path) {
        result->addResult(path);
        result->finish();
        emit screenshotSaved(path);
    };
    if (m_disposed) {
        give(QString());
        return future;
    }
    // The name is taken now: the position is the one the user saw when asking.
    const QString folder = screenshotFolder();
    const QString name = screenshotFileName();
    m_player->snapshot().then(this, [this, give, folder, name](const QByteArray &png) {
        if (png.isEmpty()) {
            give(QString());
            return;
        }
        // Disk work runs on a worker; the continuation returns to the controller's thread to
        // report the path.
        QtConcurrent::run([folder, name, png]() -> QString {
            if (!QDir().mkpath(folder))
                return {};
            QFile file(QDir(folder).filePath(name));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
                return {};
            file.close();
            // Closing flushes buffered bytes, so a write that fails only then shows up in error()
            // here.
            return file.error() == QFileDevice::NoError ? QFileInfo(file).absoluteFilePath() : QString();
        }).then(this, give);
    });
    return future;
}

void PlayerController::dispose()
{
    if (m_disposed)
        return;
    // The save needs the player's position, so it precedes release. Cutting the subscriptions next
    // keeps signals sent during release from reaching the handlers. A second call returns above,
    // which lets the destructor call this after an explicit dispose.
    saveProgress(true);
    m_skipTimer.stop();
    // The remembered mode stays as it was; the host only needs to hear that nothing plays now.
    if (m_keepAwake)
        m_keepAwake(0);
    for (const auto &c : m_subscriptions)
        disconnect(c);
    m_subscriptions.clear();
    m_player->release();
    m_disposed = true;
    // Cuts everything connected to this object's own signals, so listeners hear nothing more from
    // it.
    disconnect(this, nullptr, nullptr, nullptr);
}
