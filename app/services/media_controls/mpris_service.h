#pragma once
// The player on the session bus as an MPRIS media player: org.mpris.MediaPlayer2.kavro_player (or
// .kavro_player.instance<pid> when another instance holds that name), serving
// /org/mpris/MediaPlayer2 with the root and Player interfaces. QtDBus adaptors do not announce their
// property changes: PropertiesChanged is sent here, by hand, gathering what changes within 50 ms into
// one signal and sending a new PlaybackStatus at once. Position is never announced; a client reads
// it, and it is taken at that moment. Seeked follows every jump.

#include "media_controls_backend.h"

#include <QDBusConnection>
#include <QSet>
#include <QString>
#include <QTimer>

class MprisPlayerAdaptor;

class MprisService final : public MediaControlsBackend
{
    Q_OBJECT

public:
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.kavro_player");
    static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    static constexpr int gatherMs = 50;

    // Serves on the given connection; isServing() tells whether the object and a name were taken.
    explicit MprisService(const QDBusConnection &connection, QObject *parent = nullptr);
    ~MprisService() override;

    bool isServing() const { return !m_name.isEmpty(); }
    // The bus name taken: serviceName, or its .instance<pid> form.
    QString name() const { return m_name; }

    void update(const MediaControlsState &state, mediacontrols::Changes changes) override;
    void seeked(qint64 positionUs) override;

    // Changes are waiting for the gathering time to end.
    bool isGathering() const { return m_gather.isActive(); }

    // For the adaptors.
    const MediaControlsState &state() const { return m_state; }
    qint64 positionNow() const { return currentPositionUs(m_state.positionUs); }
    void request(const mediacontrols::Command &c) { emit command(c); }

private:
    void announce(const QString &property);
    void flush();

    QDBusConnection m_connection;
    QObject *m_object = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
    QString m_name;
    MediaControlsState m_state;
    QSet<QString> m_pending;
    QTimer m_gather;
};
