#include "player_view_state.h"

#include "library.h"
#include "player_controller.h"
#include "window_service.h"

PlayerViewState::PlayerViewState(QObject *parent) : QObject(parent) {}

PlayerViewState::~PlayerViewState()
{
    if (WindowService *w = window())
        w->setTitle(WindowService::AppTitle);
}

QString PlayerViewState::windowTitleFor(const QString &current)
{
    if (current.isEmpty())
        return WindowService::AppTitle;
    return library::titleOf(current) + QStringLiteral(" - ") + WindowService::AppTitle;
}

void PlayerViewState::setController(PlayerController *controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    // Every change of the controller may change the current item, and with it the window's name.
    if (controller)
        connect(controller, &PlayerController::changed, this, &PlayerViewState::onController);
    emit controllerChanged();
    onController();
}

void PlayerViewState::setWindow(WindowService *window)
{
    m_window = window;
    m_ownWindow = window != nullptr;
    onController();
}

WindowService *PlayerViewState::window() const
{
    return m_ownWindow ? m_window.data() : WindowService::current();
}

void PlayerViewState::tap()
{
    if (m_controller)
        m_controller->togglePlay();
}

void PlayerViewState::home()
{
    if (m_controller)
        m_controller->stop();
}

void PlayerViewState::onController()
{
    const QString current = m_controller ? m_controller->current() : QString();
    const QString title = current.isEmpty() ? QString() : library::titleOf(current);
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    if (WindowService *w = window())
        w->setTitle(windowTitleFor(current));
}
