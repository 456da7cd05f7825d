#pragma once
// One system's media controls: the desktop's MPRIS service on Linux, the taskbar button on Windows,
// or nothing. MediaControls feeds it the state and the jumps; it answers with commands. Chosen once
// at start-up by createMediaControlsBackend(), the back end of this platform.

#include "media_controls_state.h"

#include <QObject>

#include <functional>
#include <memory>

class QWindow;

class MediaControlsBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The state now, with what changed since the last call (everything on the first).
    virtual void update(const MediaControlsState &state, mediacontrols::Changes changes) = 0;
    // Playback jumped to this position (a seek of any origin).
    virtual void seeked(qint64 positionUs) = 0;
    // The position at this moment, for back ends that read it on demand rather than follow it.
    void setPositionSource(std::function<qint64()> source) { m_position = std::move(source); }

signals:
    void command(const mediacontrols::Command &command);

protected:
    qint64 currentPositionUs(qint64 fallback) const { return m_position ? m_position() : fallback; }

private:
    std::function<qint64()> m_position;
};

// This platform's back end for the application window (Windows needs it for the taskbar button);
// NoMediaControls when the system offers none.
std::unique_ptr<MediaControlsBackend> createMediaControlsBackend(QWindow *window);
