/*
 * Turns the controller's queue, index, shuffle and repeat mode into the playlist panel's texts and
 * flags, and leaves the scroll and drag arithmetic to queuerules. The getters read the controller
 * on each call, so changed(), relayed from the controller and from Settings, is what tells the
 * view to read them again. Beyond its link to the controller, the state kept here is
 * m_lastFollowed, which follow() compares and updates. Without a controller the getters answer as
 * for an empty queue with repeat off.
 */
#include "playlist_panel_state.h"

#include "player_controller.h"
#include "queue_rules.h"
#include "settings.h"

using Repeat = PlayerController::Repeat;

PlaylistPanelState::PlaylistPanelState(QObject *parent) : QObject(parent)
{
    // The French or English texts are built on each call, so a settings change shows only once
    // changed() makes the view read them again.
    connect(Settings::instance(), &Settings::changed, this, &PlaylistPanelState::changed);
}

void PlaylistPanelState::setController(PlayerController *controller)
{
    if (controller == m_controller)
        return;
    // Drops just the old controller's link; the Settings connection from the constructor must
    // survive a switch.
    disconnect(m_connection);
    m_controller = controller;
    if (controller)
        m_connection = connect(controller, &PlayerController::changed, this, &PlaylistPanelState::changed);
    emit controllerChanged();
    emit changed();
}

QString PlaylistPanelState::header() const
{
    // The index counts from 0 and is shown from 1: index 2 in a queue of 12 reads "3 / 12", and no
    // controller gives "0 / 0".
    const int index = m_controller ? m_controller->index() : -1;
    const qsizetype count = m_controller ? m_controller->queue().size() : 0;
    return i18n::tr(QStringLiteral("Liste de lecture"), QStringLiteral("Playlist")) +
           QStringLiteral("  ·  ") + QString::number(index + 1) + QStringLiteral(" / ") +
           QString::number(count);
}

QString PlaylistPanelState::closeTip() const
{
    return i18n::tr(QStringLiteral("Fermer (Q)"), QStringLiteral("Close (Q)"));
}

QString PlaylistPanelState::shuffleTip() const
{
    return i18n::tr(QStringLiteral("Aléatoire"), QStringLiteral("Shuffle"));
}

QString PlaylistPanelState::repeatTip() const
{
    switch (m_controller ? m_controller->repeat() : Repeat::Off) {
    case Repeat::All:
        return i18n::tr(QStringLiteral("Répéter : toute la liste"), QStringLiteral("Repeat: all"));
    case Repeat::One:
        return i18n::tr(QStringLiteral("Répéter : ce fichier"), QStringLiteral("Repeat: this file"));
    case Repeat::Off:
        break;
    }
    return i18n::tr(QStringLiteral("Répéter : non"), QStringLiteral("Repeat: off"));
}

QString PlaylistPanelState::saveTip() const
{
    return i18n::tr(QStringLiteral("Enregistrer cette liste"), QStringLiteral("Save this playlist"));
}

QString PlaylistPanelState::clearTip() const
{
    return i18n::tr(QStringLiteral("Vider la liste (garde le fichier en cours)"),
                    QStringLiteral("Clear the list (keeps the current file)"));
}

QString PlaylistPanelState::addLabel() const
{
    return i18n::tr(QStringLiteral("Ajouter"), QStringLiteral("Add"));
}

QString PlaylistPanelState::removeTip() const
{
    return i18n::tr(QStringLiteral("Retirer"), QStringLiteral("Remove"));
}

bool PlaylistPanelState::shuffleActive() const
{
    return m_controller && m_controller->shuffle();
}

bool PlaylistPanelState::repeatActive() const
{
    return m_controller && m_controller->repeat() != Repeat::Off;
}

bool PlaylistPanelState::repeatOne() const
{
    return m_controller && m_controller->repeat() == Repeat::One;
}

bool PlaylistPanelState::clearEnabled() const
{
    // Clearing keeps the current file, so a queue of one has nothing to remove.
    return m_controller && m_controller->queue().size() >= 2;
}

void PlaylistPanelState::follow(bool shown, bool laidOut, bool jump, double offset, double viewport,
                                double maxOffset)
{
    const queuerules::FollowStep step =
        queuerules::follow({.shown = shown,
                            .laidOut = laidOut,
                            .index = m_controller ? m_controller->index() : -1,
                            .lastFollowed = m_lastFollowed,
                            .jump = jump,
                            .offset = offset,
                            .viewport = viewport,
                            .maxOffset = maxOffset});
    // Stored and announced only when the index differs, so repeated calls for the same entry do
    // not emit changed() again.
    if (step.record && m_controller && m_lastFollowed != m_controller->index()) {
        m_lastFollowed = m_controller->index();
        emit changed();
    }
    // Tested apart from the recording above; the second argument tells the receiver whether to
    // animate or jump.
    if (step.scroll != queuerules::Scroll::None)
        emit scrollRequested(step.target, step.scroll == queuerules::Scroll::Animate);
}

int PlaylistPanelState::gapAt(double top, int from) const
{
    return queuerules::gapAt(top, from, m_controller ? int(m_controller->queue().size()) : 0);
}

int PlaylistPanelState::dragShift(int row, int from, int gap) const
{
    return queuerules::dragShift(row, from, gap);
}

void PlaylistPanelState::drop(int from, int gap)
{
    if (!m_controller)
        return;
    // reorder() takes the pair that dropMove() works out, not the raw from and gap; without a pair
    // the queue keeps its order.
    if (const auto move = queuerules::dropMove(from, gap, int(m_controller->queue().size())))
        m_controller->reorder(move->first, move->second);
}
