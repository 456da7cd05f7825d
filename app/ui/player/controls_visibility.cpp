/*
 * Works out one visible flag from the play state and a wish to be seen, and signals it just when
 * the result flips. A poke sets the wish and restarts a single-shot timer; the timeout withdraws
 * it only during play, with no menu open and no pointer on the controls.
 */
#include "controls_visibility.h"

ControlsVisibility::ControlsVisibility(QObject *parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    m_hideTimer.setInterval(hideAfterMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &ControlsVisibility::onIdle);
}

void ControlsVisibility::setPointerOnControls(bool on)
{
    if (on == m_pointerOnControls)
        return;
    m_pointerOnControls = on;
    emit changed();
}

void ControlsVisibility::setMenuOpen(bool open)
{
    if (open == m_menuOpen)
        return;
    m_menuOpen = open;
    emit changed();
    if (!open)
        poke();
}

void ControlsVisibility::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    const bool before = visible();
    m_playing = playing;
    if (visible() != before)
        emit visibleChanged();
    poke();
}

void ControlsVisibility::poke()
{
    m_hideTimer.stop();
    setWanted(true);
    m_hideTimer.start();
}

void ControlsVisibility::onIdle()
{
    if (m_pointerOnControls || m_menuOpen)
        return;
    // Left true while paused, so that starting to play does not hide the controls at once.
    if (m_playing)
        setWanted(false);
}

void ControlsVisibility::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    const bool before = visible();
    m_wanted = wanted;
    if (visible() != before)
        emit visibleChanged();
}
