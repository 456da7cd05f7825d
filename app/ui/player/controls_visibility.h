#pragma once

#include "kavro_export.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Whether the player view's title bar and control bar are shown: always while the player does not
// play (paused, stopped, loading); while it plays, hidden 2.5 s after the last poke (pointer move,
// key press, play state change, menu closed) unless the pointer rests on the control bar or one of
// its menus is open.
class KAVRO_APP_EXPORT ControlsVisibility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player view owns its controls' visibility")
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool pointerOnControls READ pointerOnControls WRITE setPointerOnControls NOTIFY changed)
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY changed)

public:
    static constexpr int hideAfterMs = 2500;

    explicit ControlsVisibility(QObject *parent = nullptr);

    bool visible() const { return m_wanted || !m_playing; }
    bool pointerOnControls() const { return m_pointerOnControls; }
    void setPointerOnControls(bool on);
    bool menuOpen() const { return m_menuOpen; }
    // Closing a menu pokes.
    void setMenuOpen(bool open);
    void setPlaying(bool playing);

    // Shows the controls and restarts the idle timer.
    Q_INVOKABLE void poke();

signals:
    void visibleChanged();
    void changed();

private:
    void onIdle();
    void setWanted(bool wanted);

    QTimer m_hideTimer;
    bool m_wanted = true;
    bool m_playing = false;
    bool m_pointerOnControls = false;
    bool m_menuOpen = false;
};
