/*
 * Answers D-Bus reads from the service's state and turns writes and calls into commands for its
 * request(). Volume changes scale on the way, while times stay in microseconds. Loop names and URI
 * schemes that are not known are dropped here; whether an entry is still current or a speed is in
 * range is judged later, by the mediacontrols functions. A setter stores nothing, so its getter
 * shows a new value only once the service's state carries it.
 */
#include "mpris_player_adaptor.h"

#include "mpris_metadata.h"
#include "mpris_root_adaptor.h"
#include "mpris_service.h"

#include <QMetaProperty>
#include <QUrl>

#include <algorithm>

using mediacontrols::Command;

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MprisService *service)
    : QDBusAbstractAdaptor(object), m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return mpris::playbackStatus(m_service->state().status);
}

QString MprisPlayerAdaptor::loopStatus() const
{
    return mpris::loopStatus(m_service->state().repeat);
}

void MprisPlayerAdaptor::setLoopStatus(const QString &status)
{
    // An unknown name sends no command and leaves the repeat mode alone.
    if (const auto repeat = mpris::repeatOf(status)) {
        Command c{Command::Kind::SetRepeat};
        c.repeat = *repeat;
        m_service->request(c);
    }
}

double MprisPlayerAdaptor::rate() const
{
    return m_service->state().rate;
}

void MprisPlayerAdaptor::setRate(double rate)
{
    Command c{Command::Kind::SetRate};
    // Passed on as it comes, 0 included: the player side takes 0 or less as a wish to pause and
    // clamps the rest.
    c.number = rate;
    m_service->request(c);
}

bool MprisPlayerAdaptor::shuffle() const
{
    return m_service->state().shuffle;
}

void MprisPlayerAdaptor::setShuffle(bool on)
{
    Command c{Command::Kind::SetShuffle};
    c.flag = on;
    m_service->request(c);
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return mpris::metadata(m_service->state());
}

double MprisPlayerAdaptor::volume() const
{
    // The state's 35 reads as 0.35 on the bus; setVolume() does the reverse.
    return m_service->state().volume / 100.0;
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // Below 0 is silence; the player goes no louder than its own 100 %.
    Command c{Command::Kind::SetVolume};
    // 0.35 becomes 35, 1.5 becomes 100 and -0.2 becomes 0.
    c.number = std::clamp(volume, 0.0, 1.0) * 100.0;
    m_service->request(c);
}

qlonglong MprisPlayerAdaptor::position() const
{
    // Asks the service for the position now rather than taking positionUs from the state; without
    // an item it is 0.
    return m_service->state().entry == 0 ? 0 : m_service->positionNow();
}

double MprisPlayerAdaptor::minimumRate() const
{
    return MediaControlsState::minimumRate;
}

double MprisPlayerAdaptor::maximumRate() const
{
    return MediaControlsState::maximumRate;
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service->state().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service->state().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service->state().canPlay;
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service->state().canPause;
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service->state().canSeek;
}

// Goes through the meta-object and so through the same getter as a read over the bus: "Volume"
// comes out on the 0 to 1 scale. Names mind case, and an unknown one gives an invalid QVariant.
QVariant MprisPlayerAdaptor::value(const QString &property) const
{
    const QByteArray name = property.toLatin1();
    const int index = metaObject()->indexOfProperty(name.constData());
    return index < 0 ? QVariant() : metaObject()->property(index).read(this);
}

// CanGoNext is not consulted here; the request goes out either way and the player side decides.
void MprisPlayerAdaptor::Next()
{
    m_service->request(Command{Command::Kind::Next});
}

void MprisPlayerAdaptor::Previous()
{
    m_service->request(Command{Command::Kind::Previous});
}

void MprisPlayerAdaptor::Pause()
{
    m_service->request(Command{Command::Kind::Pause});
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->request(Command{Command::Kind::PlayPause});
}

void MprisPlayerAdaptor::Stop()
{
    m_service->request(Command{Command::Kind::Stop});
}

void MprisPlayerAdaptor::Play()
{
    m_service->request(Command{Command::Kind::Play});
}

// The offset is signed and relative: -5000000 goes back five seconds. It is sent unclamped, as
// seekTarget() keeps the result within the item.
void MprisPlayerAdaptor::Seek(qlonglong Offset)
{
    Command c{Command::Kind::SeekBy};
    c.microseconds = Offset;
    m_service->request(c);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // A track id that is not ours names no entry (0), which is never current.
    Command c{Command::Kind::SetPosition};
    c.entry = mpris::entryOf(TrackId).value_or(0);
    // Absolute, unlike the offset of Seek(); positionTarget() refuses a value outside the item.
    c.microseconds = Position;
    m_service->request(c);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri)
{
    // The scheme is compared in lower case, so HTTPS and https count as the same. The command
    // carries the text as received; a file URI becomes a local path only when the command is run.
    const QUrl url(Uri);
    if (!url.isValid() || !MprisRootAdaptor::uriSchemes().contains(url.scheme().toLower()))
        return;
    Command c{Command::Kind::OpenUri};
    c.text = Uri;
    m_service->request(c);
}

#include "moc_mpris_player_adaptor.cpp"
