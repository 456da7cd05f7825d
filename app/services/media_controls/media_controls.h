#pragma once
// The player as the system's media controls see it: follows the controller and its player, hands
// each new state and what changed to the platform's back end, reports every jump, and carries out
// the commands the back end brings back (a desktop widget, the lock screen, a media key, a taskbar
// button) on the controller.

#include "media_controls_backend.h"
#include "media_controls_state.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CoverArt;
class PlayerController;

class MediaControls : public QObject
{
    Q_OBJECT

public:
    // What belongs to the window: bring it to the front, close it as its close button does.
    struct WindowActions
    {
        std::function<void()> raise;
        std::function<void()> quit;
    };

    MediaControls(PlayerController *controller, std::unique_ptr<MediaControlsBackend> backend,
                  WindowActions window, QObject *parent = nullptr);
    ~MediaControls() override;

    MediaControlsState state() const { return m_state; }
    MediaControlsBackend *backend() const { return m_backend.get(); }

    // Carries out one command; the back ends' command signal lands here.
    void run(const mediacontrols::Command &command);

private:
    void refresh();
    void onPosition();
    void publish(const MediaControlsState &state);

    QPointer<PlayerController> m_controller;
    std::unique_ptr<MediaControlsBackend> m_backend;
    WindowActions m_window;
    CoverArt *m_cover = nullptr;
    MediaControlsState m_state;
};
